# shellcheck shell=bash
# The emulated full screen of earlier systems (the platform reports 10.6): the
# window is stretched over the screen without the window manager's full-screen
# state, and leaving puts back exactly the frame that the launch made. That
# frame keeps the main interface's window origin, (100, 100) from the screen's
# lower-left corner (app/MainInterface.h), with the table's content size.

e2e_expect_emulated_full_screen() {
    local ok=0
    e2e_wait_for "${1:-10}" e2e_window_covers_screen "$e2e_window" || ok=1
    e2e_window_wm_fullscreen "$e2e_window" && ok=1
    e2e_describe_window "expected the screen, without the window manager's full-screen state"
    return $ok
}

e2e_expect_launch_frame() {
    local screen_w screen_h want got
    read -r screen_w screen_h < <(e2e_screen_size)
    want="100 $((screen_h - 100 - e2e_windowed_h)) $e2e_windowed_w $e2e_windowed_h"
    e2e_wait_for 10 e2e_window_is_windowed "$e2e_window" "$e2e_windowed_w" "$e2e_windowed_h"
    got=$(e2e_window_geometry "$e2e_window")
    e2e_detail="content at ${got// /,}, expected ${want// /,}"
    [[ $got == "$want" ]] || return 1
    e2e_wait_stage "$e2e_window" 10 || { e2e_detail="$e2e_detail; movie not fitted to the window"; return 1; }
}

e2e_expect_same_frame() {
    local got
    e2e_wait_for 10 e2e_window_is_windowed "$e2e_window" "$e2e_windowed_w" "$e2e_windowed_h"
    got=$(e2e_window_geometry "$e2e_window")
    e2e_detail="content at ${got// /,}, the first time ${1// /,}"
    [[ $got == "$1" ]]
}

e2e_restored=""

e2e_scenario_emulated_full_screen() {
    local screen_w screen_h
    read -r screen_w screen_h < <(e2e_screen_size)
    read -r e2e_windowed_w e2e_windowed_h < <(e2e_windowed_content_size "$screen_h")
    echo "--- the course on a ${screen_w}x$screen_h screen, emulated full screen (system 10.6)"

    if ! e2e_launch_drawn emulated 30 GG_PLATFORM_SYSTEM_VERSION=10.6; then
        e2e_fail "the course on the emulated full screen" "no picture after the launch"
        return
    fi
    e2e_check "emulated full screen at launch: the window covers the screen, no window-manager full screen" \
        e2e_expect_emulated_full_screen 15
    e2e_check "the main movie is drawn over the screen (emulated full screen)" e2e_expect_main_movie 10 emulated-full-screen
    e2e_press doMinimize
    e2e_check "doMinimize puts back the frame of the launch: ${e2e_windowed_w}x$e2e_windowed_h at its origin" e2e_expect_launch_frame
    e2e_restored=$(e2e_window_geometry "$e2e_window")
    e2e_keep_screenshot emulated-windowed
    e2e_press doMaximize
    e2e_check "doMaximize stretches the window over the screen again" e2e_expect_emulated_full_screen
    e2e_wait_stage "$e2e_window" 10
    e2e_press doMinimize
    e2e_check "leaving emulated full screen again gives exactly the same frame" e2e_expect_same_frame "$e2e_restored"
    e2e_check 'the function call "doExit" ends the application at once (no delay before 10.8)' \
        e2e_expect_exit_after doExit 0 0.8
    e2e_app_stop
}
