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
display=""
for n in $(seq 90 120); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
        display=":$n"
        break
    fi
done
[[ -n $display ]] || { echo "run-demo: no free display number" >&2; exit 1; }

pids=()
stop() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
    done
}
trap stop EXIT
trap 'exit 130' INT TERM

Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
DISPLAY=$display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

echo "run-demo: the course runs on the virtual display $display ($screen)"
DISPLAY=$display "$app" &
app_pid=$!
pids+=("$app_pid")

sleep "$after"
if kill -0 "$app_pid" 2>/dev/null; then
    DISPLAY=$display import -window root "$build/run-demo.png"
    echo "run-demo: screenshot saved to $build/run-demo.png"
    echo "run-demo: take another with: DISPLAY=$display import -window root shot.png"
    echo "run-demo: press a button with:  DISPLAY=$display xdotool mousemove X Y click 1"
fi

if [[ -n ${RUN_DEMO_SECONDS:-} ]]; then
    remaining=$((RUN_DEMO_SECONDS > after ? RUN_DEMO_SECONDS - after : 0))
    echo "run-demo: stopping in $remaining s"
    for _ in $(seq "$remaining"); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 1
    done
else
    echo "run-demo: running until Ctrl-C"
    while kill -0 "$app_pid" 2>/dev/null; do sleep 1; done
fi
