#!/usr/bin/env bash
# Builds the application bundle with the lesson course and starts it.
#
# With a display ($DISPLAY) the window opens there. Without one, the course
# runs on a virtual screen (Xvfb, 1280 × 800, with the openbox window
# manager); a screenshot is saved to build/run-demo.png after a few seconds
# and the application keeps running until Ctrl-C.
#
#   RUN_DEMO_SECONDS=N         stop after N seconds (virtual screen only)
#   RUN_DEMO_SCREENSHOT_AFTER  seconds before the screenshot (default 10)
#   RUN_DEMO_SCREEN            the virtual screen's size (default 1280x800)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja
cmake --build "$build" --parallel "$(nproc)" --target RhymeRockets gg_course gg_flash_player_plugins
app="$build/RhymeRockets.app/Contents/MacOS/RhymeRockets"

if [[ -n ${DISPLAY:-} ]]; then
    exec "$app"
fi

screen=${RUN_DEMO_SCREEN:-1280x800}
after=${RUN_DEMO_SCREENSHOT_AFTER:-10}
# shellcheck source=lib/processes.sh
source scripts/lib/processes.sh
# shellcheck source=lib/display.sh
source scripts/lib/display.sh

e2e_work=$(mktemp -d /tmp/gg-run-demo.XXXXXX)
trap 'e2e_stop_all; rm -rf "$e2e_work"' EXIT
trap 'exit 130' INT TERM

e2e_display_start "$screen" || exit 1
display=$DISPLAY

echo "run-demo: the course runs on the virtual display $display ($screen)"
app_pid=""
e2e_spawn app_pid "$app"

sleep "$after"
if e2e_alive "$app_pid"; then
    import -window root "$build/run-demo.png"
    echo "run-demo: screenshot saved to $build/run-demo.png"
    echo "run-demo: take another with: DISPLAY=$display import -window root shot.png"
    echo "run-demo: press a button with:  DISPLAY=$display xdotool mousemove X Y click 1"
fi

if [[ -n ${RUN_DEMO_SECONDS:-} ]]; then
    remaining=$((RUN_DEMO_SECONDS > after ? RUN_DEMO_SECONDS - after : 0))
    echo "run-demo: stopping in $remaining s"
    for _ in $(seq "$remaining"); do
        e2e_alive "$app_pid" || break
        sleep 1
    done
else
    echo "run-demo: running until Ctrl-C"
    while e2e_alive "$app_pid"; do sleep 1; done
fi
