#!/usr/bin/env bash
# The launch smoke on Wayland: the built bundle under a headless Weston
# (GDK_BACKEND=wayland, no X display at all) with a private PulseAudio server.
# It checks the window's title and app id and its full-screen request (in the
# compositor's protocol log), that it takes the whole output, that the main
# movie is drawn and Menu.swf streamed from the container and shown.
# Headless Weston has no input devices, so nothing is clicked: the
# application is stopped at the end. Screenshots come from Weston's own
# screenshooter.
#
#   bash tests/e2e/wayland.sh BUNDLE/Contents/MacOS/RhymeRockets [ARTIFACT_DIR]
#
# Same output and statuses as tests/e2e/run.sh (GG_E2E_SKIP skips it);
# GG_E2E_APP_ID is the application id.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=env.sh
source "$here/env.sh"
for part in "$here"/lib/{checks,app,screen,picture,course}.sh; do
    # shellcheck disable=SC1090
    source "$part"
done

if (($# < 1)); then
    echo "usage: $0 BUNDLE/Contents/MacOS/EXECUTABLE [ARTIFACT_DIR]" >&2
    exit 2
fi
if [[ -n ${GG_E2E_SKIP:-} ]]; then
    echo "SKIP: $GG_E2E_SKIP"
    exit 77
fi
e2e_app=$(realpath "$1")
e2e_shots=${2:-$(realpath -m "$(dirname "$e2e_app")/../../../e2e-wayland-artifacts")}
rm -rf "$e2e_shots"
mkdir -p "$e2e_shots"
trap 'e2e_app_stop; e2e_env_end' EXIT
trap 'exit 130' INT TERM

readonly e2e_output_width=1024 e2e_output_height=768

# The screenshooter writes into its working folder under a name of its own.
e2e_screenshot() {
    local folder
    folder=$(mktemp -d "$e2e_work/shot.XXXXXX")
    (cd "$folder" && timeout 10 weston-screenshooter >/dev/null 2>&1) || { rm -rf "$folder"; return 1; }
    mv "$folder"/*.png "$1" 2>/dev/null
    local moved=$?
    rm -rf "$folder"
    return $moved
}

e2e_weston_start() {
    local pid
    export WAYLAND_DISPLAY=gg-wayland
    # --debug lets the screenshooter in; pixman draws without a GPU. The
    # protocol log shows what the window asks of the compositor.
    e2e_weston_log=$e2e_shots/weston.log
    e2e_spawn pid weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" \
        --width=$e2e_output_width --height=$e2e_output_height --idle-time=0 --debug \
        --logger-scopes=log,proto --log="$e2e_weston_log" >/dev/null 2>&1
    e2e_wait_for 10 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
}

e2e_tools_present() {
    local tool missing=()
    for tool in weston weston-screenshooter convert pulseaudio pactl; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    e2e_detail=${missing[*]:+missing: ${missing[*]}}
    ((${#missing[@]} == 0))
}

# e2e_window_asked REQUEST: the window made that xdg_toplevel request, e.g. set_title("Rhyme Rockets").
e2e_window_asked() {
    e2e_wait_for 10 grep -qF "xdg_toplevel@" "$e2e_weston_log"
    e2e_detail=$(grep -o "xdg_toplevel@[0-9]*\.${1%%(*}([^)]*)" "$e2e_weston_log" | head -n1)
    grep -qF ".$1" "$e2e_weston_log"
}

# The stage fills the output: the window is full screen and drawn.
e2e_stage_fills_output() {
    local shot
    shot=$(e2e_poll_shot)
    e2e_screenshot "$shot" || return 1
    e2e_find_stage "$shot" || return 1
    [[ $e2e_stage_x == 0 && $e2e_stage_y == 0 && $e2e_stage_sx == 1.0000 ]]
}

e2e_expect_full_screen_drawn() {
    if ! e2e_wait_for 40 e2e_stage_fills_output; then
        e2e_keep_screenshot wayland-launch
        e2e_detail="no stage over the whole ${e2e_output_width}x$e2e_output_height output within 40 s (last: stage at $e2e_stage_x,$e2e_stage_y scale $e2e_stage_sx)"
        return 1
    fi
    e2e_keep_screenshot wayland-launch
    e2e_colours_match "$e2e_last_shot" "${e2e_main_movie_colours[@]}" || return 1
    e2e_detail="$(e2e_elapsed "$e2e_app_started") s after the launch"
}

e2e_expect_menu_streamed() {
    e2e_wait_for 10 e2e_log_has data/wrapper/swf/menu.swf || { e2e_detail="no log line with menu.swf"; return 1; }
    e2e_wait_colours 10 "${e2e_menu_colours[@]}" || { e2e_keep_screenshot wayland-menu-missing; return 1; }
    e2e_keep_screenshot wayland-menu
}

started=$SECONDS
echo "e2e (Wayland): $e2e_app; artifacts in $e2e_shots"
if ! e2e_check "the test tools are installed (scripts/install-deps.sh)" e2e_tools_present ||
    ! e2e_check "the application's executable is built" test -x "$e2e_app" ||
    ! e2e_check "the private PulseAudio server starts" e2e_env_begin ||
    ! e2e_check "a headless Weston starts" e2e_weston_start; then
    e2e_summary
    exit 1
fi
unset DISPLAY
export GDK_BACKEND=wayland

echo "--- the course on Wayland, ${e2e_output_width}x$e2e_output_height"
e2e_app_start wayland
if e2e_check "the launch ends full screen over the whole output, the main movie drawn" e2e_expect_full_screen_drawn; then
    e2e_check "Menu.swf is streamed from the container and shown" e2e_expect_menu_streamed
else
    e2e_not_reached "Menu.swf is streamed from the container and shown"
fi
e2e_check 'the window title is "Rhyme Rockets"' e2e_window_asked 'set_title("Rhyme Rockets")'
e2e_check "the Wayland app id is the application id" e2e_window_asked "set_app_id(\"$GG_E2E_APP_ID\")"
e2e_check "the window asks the compositor for full screen" e2e_window_asked "set_fullscreen("
e2e_check "the application still runs" e2e_alive "$e2e_app_pid"
e2e_app_stop
echo "e2e (Wayland): $((SECONDS - started)) s"
e2e_summary
