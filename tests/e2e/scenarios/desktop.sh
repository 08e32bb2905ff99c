# shellcheck shell=bash
# The application as one of the desktop's: its name as the window's class, one
# instance per session (a second launch hands over to the first and ends), and
# Ctrl+Q as the application menu's Quit. A session bus of its own carries the
# hand-over; without one, the first instance's lock turns a second launch away.

e2e_session_bus_start() {
    local address_file pid
    address_file=$(mktemp "$e2e_work/bus.XXXXXX")
    e2e_spawn pid dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address_file" 2>"$e2e_shots/session-bus.log"
    e2e_wait_for 10 grep -q . "$address_file" || return 1
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address_file")
    export DBUS_SESSION_BUS_ADDRESS
}

e2e_expect_window_class() {
    local class
    class=$(xprop -id "$e2e_window" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS(STRING) = //p')
    e2e_detail="WM_CLASS $class"
    [[ $class == "\"$GG_E2E_APP_ID\", \"$GG_E2E_APP_ID\"" ]]
}

# A second launch ends by itself with status 0, the first still runs with its
# one window, and that window is the active one again.
e2e_expect_second_launch_hands_over() {
    local status windows active launched took
    # Something else in front first, so that being brought back means something.
    xdotool windowminimize --sync "$e2e_window" 2>/dev/null
    launched=$(e2e_now)
    timeout 20 setsid "$e2e_app" >"$e2e_shots/second-launch.log" 2>&1 </dev/null
    status=$?
    took=$(e2e_elapsed "$launched")
    windows=$(xdotool search --onlyvisible --class "$GG_E2E_APP_ID" 2>/dev/null | wc -l)
    e2e_wait_for 5 e2e_window_active "$e2e_window"
    active=$(xdotool getactivewindow 2>/dev/null)
    e2e_detail="ended after $took s with status $status, $windows visible window(s) of the class, active window $active, ours $e2e_window"
    ((status == 0 && windows == 1)) && e2e_alive "$e2e_app_pid" && e2e_window_active "$e2e_window"
}

# Without a session bus a second launch finds the first by its lock: it says
# so on standard error and ends with status 1 at once, opening no window and
# leaving the first running (the recording file, which both would share, is
# never reached: the second launches no course).
e2e_expect_second_launch_without_a_bus_ends() {
    local status windows took launched
    launched=$(e2e_now)
    env -u DBUS_SESSION_BUS_ADDRESS timeout 20 setsid "$e2e_app" >"$e2e_shots/second-launch-no-bus.log" 2>&1 </dev/null
    status=$?
    took=$(e2e_elapsed "$launched")
    windows=$(xdotool search --onlyvisible --class "$GG_E2E_APP_ID" 2>/dev/null | wc -l)
    e2e_detail="ended after $took s with status $status, $windows visible window(s): $(head -c 300 "$e2e_shots/second-launch-no-bus.log")"
    ((status == 1 && windows == 1)) && grep -q "already running" "$e2e_shots/second-launch-no-bus.log" &&
        e2e_alive "$e2e_app_pid"
}

e2e_window_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }

e2e_expect_ctrl_q_quits() {
    xdotool windowactivate --sync "$e2e_window" key --clearmodifiers ctrl+q 2>/dev/null
    e2e_app_ended_within 10 "Ctrl+Q" || return 1
    e2e_detail="status $e2e_app_status"
    ((e2e_app_status == 0))
}

e2e_scenario_desktop() {
    echo "--- a desktop citizen: window class, one instance, Ctrl+Q"
    if ! e2e_check "a session bus starts" e2e_session_bus_start; then
        e2e_not_reached "the window's class is the application id" "a second launch hands over to the first and ends" \
            "Ctrl+Q ends the application"
        return
    fi
    if ! e2e_launch_drawn desktop 20; then
        e2e_fail "the window's class is the application id" "no picture after two launches"
        e2e_not_reached "a second launch hands over to the first and ends" "Ctrl+Q ends the application"
        e2e_app_stop
        unset DBUS_SESSION_BUS_ADDRESS
        return
    fi
    e2e_check "the window's class is the application id" e2e_expect_window_class
    e2e_check "a second launch hands over to the first and ends" e2e_expect_second_launch_hands_over
    e2e_check "Ctrl+Q ends the application" e2e_expect_ctrl_q_quits
    e2e_app_stop
    unset DBUS_SESSION_BUS_ADDRESS
    if e2e_launch_drawn desktop-no-bus 20; then
        e2e_check "without a session bus a second launch says so and ends" \
            e2e_expect_second_launch_without_a_bus_ends
    else
        e2e_fail "without a session bus a second launch says so and ends" "no picture from the first launch"
    fi
    e2e_app_stop
}
