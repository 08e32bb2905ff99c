#!/usr/bin/env bash
# shellcheck disable=SC2154  # e2e_app_pid (set by e2e_spawn) and e2e_menu_colours come from the sourced e2e libraries
# Launch reliability: the bundle launched N times, one after the other, on a
# private virtual screen with openbox (tests/e2e/env.sh). A launch is good when
# the main movie has run (it asks for data/wrapper/swf/Menu.swf, which the
# application logs) and that contained movie has been streamed and drawn (the
# menu's colours on a screenshot, where the stage is). A launch whose main movie
# never runs within the time allowed is a blank start.
#
#   bash bench/launch/reliability.sh [--stress SECONDS] [BUILD_DIR] [LAUNCHES]
#                                    (default: build, 100)
#
# --stress SECONDS keeps every core busy with stress-ng for the whole run, but
# never longer than SECONDS. GG_RELIABILITY_DEBUG=1 launches with the page's
# console on standard output (GG_FLASH_VIEW_DEBUG), kept in each launch's log.
# Prints the blank starts and the median time from exec to the main movie's
# request; the logs of the launches that were not good are kept.
# Not run in CI: it takes minutes.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
e2e_lib="$project/tests/e2e"
# shellcheck source=../../tests/e2e/env.sh
source "$e2e_lib/env.sh"
# shellcheck source=../../scripts/lib/statistics.sh
source "$project/scripts/lib/statistics.sh"
for part in "$e2e_lib"/lib/{app,window,screen,picture,course}.sh; do
    # shellcheck disable=SC1090
    source "$part"
done

stress_seconds=0
if [[ ${1:-} == --stress ]]; then
    stress_seconds=$2
    shift 2
fi
build=$(realpath "${1:-$project/build}")
launches=${2:-100}
e2e_app="$build/RhymeRockets.app/Contents/MacOS/RhymeRockets"
main_request=data/wrapper/swf/menu.swf
run_seconds=30  # for one launch to reach its main movie

[[ -x $e2e_app ]] || { echo "not built: $e2e_app (cmake --build $build)" >&2; exit 1; }
if ((stress_seconds > 0)) && ! command -v stress-ng >/dev/null; then
    echo "stress-ng is not installed (apt-get install stress-ng)" >&2
    exit 1
fi

trap 'e2e_app_stop; e2e_env_end' EXIT
trap 'exit 130' INT TERM
e2e_env_begin || exit 1
e2e_display_start 1280x800 || exit 1
e2e_shots="$build/bench-reliability"
rm -rf "$e2e_shots"
mkdir -p "$e2e_shots"

if ((stress_seconds > 0)); then
    e2e_spawn stress_pid stress-ng --cpu "$(nproc)" --timeout "${stress_seconds}s" --quiet
    echo "stress-ng: $(nproc) CPU workers for at most $stress_seconds s"
fi

debug_env=()
[[ ${GG_RELIABILITY_DEBUG:-0} != 0 ]] && debug_env=(GG_FLASH_VIEW_DEBUG=1)

# One launch: prints "good SECONDS", "blank", "no-window" or "no-menu SECONDS".
# Not run in $(...): the application must be this shell's child.
launch_once() {
    local name=$1 window stamp
    e2e_app_log="$e2e_shots/$name.log"
    : >"$e2e_app_log"
    e2e_app_started=$EPOCHREALTIME
    e2e_spawn e2e_app_pid env "${debug_env[@]}" setsid "$e2e_app" > >(e2e_stamp_lines >"$e2e_app_log") 2>&1 </dev/null
    if ! window=$(e2e_find_window "$e2e_app_pid" "$run_seconds"); then
        outcome=no-window
        return
    fi
    if ! e2e_wait_for "$run_seconds" e2e_log_has "$main_request"; then
        outcome=blank
        if ! e2e_alive "$e2e_app_pid"; then
            wait "$e2e_app_pid"
            outcome="blank (ended with status $?)"
        fi
        return
    fi
    stamp=$(grep -F -m1 -- "$main_request" "$e2e_app_log" | cut -d' ' -f1)
    seconds=$(e2e_elapsed "$e2e_app_started" "$stamp")
    if e2e_wait_stage "$window" "$run_seconds" && e2e_wait_colours 10 "${e2e_menu_colours[@]}"; then
        outcome=good
    else
        outcome=no-menu
    fi
}

good=0 blank=0 other=0 times=()
echo "launches: $launches; logs of the launches that were not good in $e2e_shots"
for ((i = 1; i <= launches; i++)); do
    outcome="" seconds=""
    launch_once "launch-$i"
    case $outcome in
        good)
            good=$((good + 1))
            times+=("$seconds")
            rm -f "$e2e_app_log"
            ;;
        blank*)
            blank=$((blank + 1))
            e2e_keep_screenshot "launch-$i-blank"
            e2e_app_diagnose "launch-$i"
            ;;
        *)
            other=$((other + 1))
            [[ -n $seconds ]] && times+=("$seconds")
            e2e_keep_screenshot "launch-$i-$outcome"
            ;;
    esac
    e2e_app_stop
    echo "launch $i: $outcome $seconds"
done

echo
echo "load: $(uptime)"
printf 'good %d, blank starts %d, other failures %d, of %d launches (target: 0 blank)\n' "$good" "$blank" "$other" "$launches"
if ((${#times[@]})); then
    printf 'median exec -> main movie running: %s s\n' "$(printf '%s\n' "${times[@]}" | median)"
fi
((blank == 0 && other == 0))
