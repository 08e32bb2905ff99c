# shellcheck shell=bash
# The other ways out: the FS command "doExit", closing the window, and the
# window destroyed by another client.

e2e_scenario_fs_exit() {
    echo "--- the FS command doExit"
    if ! e2e_launch_drawn fs-exit 20; then
        e2e_fail 'the FS command "doExit" ends the application one second later' "no picture after the launch"
        e2e_app_stop
        return
    fi
    e2e_check 'the FS command "doExit" ends the application one second later' \
        e2e_expect_exit_after fsDoExit 0.9 3
    e2e_check 'the FS command word "doExit" is logged' e2e_log_line_ends "] doExit"
    e2e_app_stop
}

e2e_expect_close_ends() {
    local closed took
    closed=$(e2e_now)
    wmctrl -i -c "$e2e_window"
    e2e_app_ended_within 10 "the window was closed" || return 1
    took=$(e2e_elapsed "$closed")
    e2e_detail="ended $took s after closing, status $e2e_app_status"
    ((e2e_app_status == 0))
}

e2e_scenario_window_close() {
    echo "--- closing the window"
    if ! e2e_launch_drawn window-close 20; then
        e2e_fail "closing the window ends the application" "no picture after the launch"
        e2e_app_stop
        return
    fi
    e2e_check "closing the window ends the application" e2e_expect_close_ends
    e2e_app_stop
}

# xdotool windowclose destroys the X window (XDestroyWindow), with no request
# to the application first.
e2e_expect_destroy_ends() {
    xdotool windowclose "$e2e_window"
    e2e_app_ended_within 10 "its window was destroyed" || return 1
    e2e_detail="status $e2e_app_status"
    ((e2e_app_status == 0))
}

e2e_scenario_window_destroyed() {
    echo "--- the window destroyed from outside"
    if ! e2e_launch_drawn window-destroyed 20; then
        e2e_fail "a window destroyed from outside ends the application" "no picture after the launch"
        e2e_app_stop
        return
    fi
    e2e_check "a window destroyed from outside ends the application" e2e_expect_destroy_ends
    e2e_app_stop
}
