# shellcheck shell=bash
# A virtual X screen with a window manager, for the end-to-end tests, the
# launch benchmarks and the demo on a machine without a display. Needs
# processes.sh, and e2e_work: a folder for the server's logs.
#
#   e2e_display_start WxH    Xvfb (depth 24) and openbox; exports DISPLAY

# e2e_display_start WxH: a new virtual screen with openbox on it.
e2e_display_start() {
    # shellcheck disable=SC2034  # e2e_spawn sets pid; the stop list keeps it
    local size=$1 fdfile pid number
    fdfile=$(mktemp "${e2e_work:?}/display.XXXXXX")
    # -displayfd: the server picks a free display number and writes it once it
    # accepts connections, so there is neither a guessed number nor a sleep.
    e2e_spawn pid Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fdfile" 2>"$e2e_work/xvfb-$size.log"
    if ! e2e_wait_for 10 grep -q '[0-9]' "$fdfile"; then
        echo "Xvfb $size did not start; see $e2e_work/xvfb-$size.log" >&2
        return 1
    fi
    number=$(tr -dc 0-9 <"$fdfile")
    export DISPLAY=":$number"
    e2e_spawn pid openbox --sm-disable >"$e2e_work/openbox-$size.log" 2>&1
    if ! e2e_wait_for 10 wmctrl -m; then
        echo "openbox did not start on $DISPLAY" >&2
        return 1
    fi
    echo "display $DISPLAY ($size) with openbox" >&2
}
