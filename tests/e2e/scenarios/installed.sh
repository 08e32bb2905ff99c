# shellcheck shell=bash
# The installed program, started by its launcher (bin/rhyme-rockets) as the
# desktop entry starts it, on the course the package ships (the lesson
# course): the title, full screen, the lesson menu streamed from the
# container, and the way out through the exit button (and its question). Run on its own
# (E2E_SCENARIOS=installed) with the launcher as the program; the bundle lies
# where the install layout puts it.

e2e_scenario_installed() {
    local screen_w screen_h
    read -r screen_w screen_h < <(e2e_screen_size)
    echo "--- the installed program on a ${screen_w}x$screen_h screen"
    e2e_resources=$(dirname "$e2e_app")/../lib/rhyme-rockets/RhymeRockets.app/Contents/Resources
    e2e_app_start installed
    if ! e2e_window=$(e2e_find_window "$e2e_app_pid" 20); then
        e2e_fail "the installed program opens a window" "see $e2e_app_log"
        e2e_app_stop
        return
    fi
    e2e_check 'the window title is "Rhyme Rockets"' e2e_title_is "$e2e_window" "Rhyme Rockets"
    e2e_check "the launch ends in the window manager's full screen, over the whole screen" e2e_expect_full_screen 15
    if ! e2e_check "the main movie is drawn fitted to the screen" e2e_wait_stage "$e2e_window" 30; then
        e2e_app_diagnose installed
        e2e_not_reached "the lesson menu is streamed from the container and shown" \
            'the exit button, then "Yes, bye!", ends the program'
        e2e_app_stop
        return
    fi
    e2e_check "the lesson menu is streamed from the container and shown" \
        e2e_expect_streamed data/wrapper/swf/menu.swf installed-menu "${e2e_lesson_menu_colours[@]}"
    sleep 1  # see e2e_launch_drawn: the first clicks into a fresh player
    e2e_check 'the exit button, then "Yes, bye!", ends the program' e2e_expect_bye_ends
    e2e_app_stop
    e2e_resources=""
}
