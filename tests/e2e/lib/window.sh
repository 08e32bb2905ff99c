# shellcheck shell=bash
# The application's window as the X server and the window manager see it.

# e2e_find_window PID SECONDS: prints the id of PID's visible top-level window.
e2e_find_window() {
    local pid=$1 deadline=$((SECONDS + $2)) id
    while ((SECONDS < deadline)); do
        id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
        if [[ -n $id ]]; then
            echo "$id"
            return 0
        fi
        e2e_alive "$pid" || return 1
        sleep 0.1
    done
    return 1
}

e2e_window_title() {
    xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# e2e_window_geometry WIN: "X Y WIDTH HEIGHT" of the window's content (its own X
# window, without the window manager's frame), X and Y on the screen.
e2e_window_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { if (w == "") exit 1; print x, y, w, h }'
}

# e2e_window_frame WIN: "X Y WIDTH HEIGHT" of the whole frame, decorations included.
e2e_window_frame() {
    local x y w h extents left right top bottom
    read -r x y w h < <(e2e_window_geometry "$1") || return 1
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# True when the window manager has the window in its full-screen state.
e2e_window_wm_fullscreen() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN
}

e2e_screen_size() {
    xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }'
}

# The 4:3 content size for a screen height, as the application chooses it at launch.
e2e_windowed_content_size() {
    local height=$1
    if ((height > 768)); then
        echo "1024 768"
    elif ((height > 600)); then
        echo "800 600"
    else
        echo "640 480"
    fi
}

# Predicates for e2e_wait_for.
e2e_window_covers_screen() {
    local x y w h sw sh
    read -r x y w h < <(e2e_window_geometry "$1") || return 1
    read -r sw sh < <(e2e_screen_size)
    [[ "$x $y $w $h" == "0 0 $sw $sh" ]]
}

e2e_window_is_full_screen() {
    e2e_window_wm_fullscreen "$1" && e2e_window_covers_screen "$1"
}

e2e_window_has_content_size() {
    local x y w h
    read -r x y w h < <(e2e_window_geometry "$1") || return 1
    [[ "$w $h" == "$2 $3" ]]
}

e2e_window_is_windowed() {
    ! e2e_window_wm_fullscreen "$1" && e2e_window_has_content_size "$@"
}
