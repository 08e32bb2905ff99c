#!/usr/bin/env bash
# Launch benchmark: the application from exec to its main movie's first frame,
# against Ruffle alone (bare-ruffle-page) playing the same movie in a bare page
# of the same web view, alternately, several runs each, on a private virtual
# screen with openbox (tests/e2e/env.sh). Then the resident memory (PSS and
# RSS) of all of the application's processes: UI, web and network processes.
#
#   bash bench/launch/run.sh [BUILD_DIR] [RUNS]      (default: build, 7)
#
# The first frame: the main movie's first frame asks the player for
# data/wrapper/swf/Menu.swf. The application logs the lower-cased URL of every
# stream request on standard error; the bare page prints "first frame" when that
# request reaches it. Both are timed by when that line is written, from just
# before the process is started. Target: application / Ruffle alone <= 1.1.
# Not run in CI: the figures depend on the machine and its load.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
# shellcheck source=../../tests/e2e/env.sh
source "$project/tests/e2e/env.sh"

build=$(realpath "${1:-$project/build}")
runs=${2:-7}
bundle="$build/RhymeRockets.app"
app="$bundle/Contents/MacOS/RhymeRockets"
bare="$build/bench/launch/bare-ruffle-page"
player="$bundle/Contents/PlugIns/Flash Player11.plugin"
movie="$bundle/Contents/Resources/GlyphGrove.swf"
first_request=data/wrapper/swf/Menu.swf
first_line_app=${first_request,,}
first_line_bare="first frame"
timeout_s=60

for f in "$app" "$bare"; do
    [[ -x $f ]] || { echo "not built: $f (cmake --build $build)" >&2; exit 1; }
done

trap e2e_env_end EXIT
trap 'exit 130' INT TERM
e2e_env_begin || exit 1
e2e_display_start 1280x800 || exit 1
log_dir="$build/bench-launch"
mkdir -p "$log_dir"

# Each output line gets the wall-clock time it was written at ($EPOCHREALTIME: no fork per line).
stamp_lines() {
    local line
    while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done
}

# launch NAME LINE CMD...: starts CMD in a session of its own; waits for a line
# containing LINE; leaves the seconds from the start to that line in
# launch_seconds. The process is left running (its PID in launched_pid) for
# the memory reading. Not run in $(...): the process must be this shell's child.
launched_pid=""
launch_seconds=""
launch() {
    local name=$1 wanted=$2 log="$log_dir/$1.log" started deadline stamp
    shift 2
    : >"$log"
    started=$EPOCHREALTIME
    e2e_spawn launched_pid setsid "$@" > >(stamp_lines >"$log") 2>&1 </dev/null
    deadline=$((SECONDS + timeout_s))
    while ((SECONDS < deadline)); do
        stamp=$(grep -F -m1 -- "$wanted" "$log" | cut -d' ' -f1)
        if [[ -n $stamp ]]; then
            launch_seconds=$(awk -v a="$started" -v b="$stamp" 'BEGIN { printf "%.3f", b - a }')
            return 0
        fi
        sleep 0.05
    done
    local state=ended
    e2e_alive "$launched_pid" && state="still running"
    echo "$name: no \"$wanted\" within $timeout_s s ($state); see $log" >&2
    return 1
}

stop_launched() {
    e2e_signal_group TERM "$launched_pid"
    e2e_stop_pid "$launched_pid"
    e2e_signal_group KILL "$launched_pid"
    launched_pid=""
}

# memory_of_session SID: "PSS_KiB RSS_KiB COUNT" summed over every process of the session.
memory_of_session() {
    local pid pss rss total_pss=0 total_rss=0 count=0 names=()
    for pid in $(ps -e -o pid=,sid= | awk -v s="$1" '$2 == s { print $1 }'); do
        read -r pss rss < <(awk '/^Pss:/ { p = $2 } /^Rss:/ { r = $2 } END { print p + 0, r + 0 }' "/proc/$pid/smaps_rollup" 2>/dev/null) || continue
        total_pss=$((total_pss + pss))
        total_rss=$((total_rss + rss))
        count=$((count + 1))
        names+=("$(cat "/proc/$pid/comm" 2>/dev/null):$((pss / 1024))M")
    done
    echo "$total_pss $total_rss $count ${names[*]}"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mean() { awk '{ s += $1 } END { printf "%.3f\n", s / NR }'; }

app_times=()
bare_times=()
memory_app="" memory_bare=""
echo "launch to the main movie's first frame, $runs runs each, alternating; logs in $log_dir"
for ((i = 1; i <= runs; i++)); do
    app_time="?" bare_time="?"
    if launch "app-$i" "$first_line_app" "$app"; then
        app_time=$launch_seconds
        app_times+=("$launch_seconds")
        if ((i == runs)); then
            sleep 3  # the picture settled and the contained movie shown
            memory_app=$(memory_of_session "$launched_pid")
        fi
    fi
    stop_launched
    if launch "bare-$i" "$first_line_bare" "$bare" "$player" "$movie" "$first_request"; then
        bare_time=$launch_seconds
        bare_times+=("$launch_seconds")
        if ((i == runs)); then
            sleep 3
            memory_bare=$(memory_of_session "$launched_pid")
        fi
    fi
    stop_launched
    printf 'run %d: application %s s, Ruffle alone %s s\n' "$i" "$app_time" "$bare_time"
done

if ((${#app_times[@]} == 0 || ${#bare_times[@]} == 0)); then
    echo "no complete runs" >&2
    exit 1
fi
app_median=$(printf '%s\n' "${app_times[@]}" | median)
bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
app_mean=$(printf '%s\n' "${app_times[@]}" | mean)
bare_mean=$(printf '%s\n' "${bare_times[@]}" | mean)
echo
printf 'application:  median %.3f s, mean %.3f s (%d runs)\n' "$app_median" "$app_mean" "${#app_times[@]}"
printf 'Ruffle alone: median %.3f s, mean %.3f s (%d runs)\n' "$bare_median" "$bare_mean" "${#bare_times[@]}"
awk -v a="$app_median" -v b="$bare_median" 'BEGIN { printf "ratio of medians: %.3f (target <= 1.1)\n", a / b }'
awk -v a="$app_mean" -v b="$bare_mean" 'BEGIN { printf "ratio of means:   %.3f\n", a / b }'

print_memory() {
    local pss rss count names
    read -r pss rss count names <<<"$2"
    [[ -n ${pss:-} ]] || return
    printf '%s: PSS %.1f MiB, RSS %.1f MiB over %d processes (%s)\n' "$1" "$(awk -v k="$pss" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" "$count" "$names"
}
echo
print_memory "application memory, 3 s after the first frame" "$memory_app"
print_memory "Ruffle alone, for comparison" "$memory_bare"
