#!/usr/bin/env bash
# Launch benchmark: the application from exec to its main movie's first frame,
# against Ruffle alone (bare-ruffle-page) playing the same movie in a bare page
# of the same web view, alternately, several runs each, on a private virtual
# screen with openbox (tests/e2e/env.sh). Then the memory (USS, PSS and RSS)
# of all of the application's processes: UI, web and network processes.
#
#   bash bench/launch/run.sh [BUILD_DIR] [RUNS]      (default: build, 15)
#
# Where the time goes, per launch, from the requests of the page (each written
# with its time: GG_FLASH_VIEW_DEBUG for the application, BARE_RUFFLE_PAGE_DEBUG
# for the bare page):
#   spawn     exec -> the page's first request (the web process is up)
#   page      -> the player's wasm requested (page and Ruffle's scripts)
#   wasm      -> Ruffle's load() resolved: wasm fetch + compile and Ruffle's
#             start (the application's page says "ready"; the bare page has
#             no such request, so there wasm runs to the first frame)
#   frame     -> the main movie's first frame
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
runs=${2:-15}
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
launch_started=""
launch() {
    local name=$1 wanted=$2 log="$log_dir/$1.log" started deadline stamp
    shift 2
    : >"$log"
    started=$EPOCHREALTIME
    launch_started=$started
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
    kill -TERM -- "-$launched_pid" 2>/dev/null
    e2e_stop_pid "$launched_pid"
    kill -KILL -- "-$launched_pid" 2>/dev/null
    launched_pid=""
}

# memory_of_session SID: "USS_KiB PSS_KiB RSS_KiB COUNT NAMES" summed over every process of the session.
memory_of_session() {
    local pid uss pss rss total_uss=0 total_pss=0 total_rss=0 count=0 names=()
    for pid in $(ps -e -o pid=,sid= | awk -v s="$1" '$2 == s { print $1 }'); do
        read -r uss pss rss < <(awk '/^Private_(Clean|Dirty):/ { u += $2 } /^Pss:/ { p = $2 } /^Rss:/ { r = $2 }
            END { print u + 0, p + 0, r + 0 }' "/proc/$pid/smaps_rollup" 2>/dev/null) || continue
        total_uss=$((total_uss + uss))
        total_pss=$((total_pss + pss))
        total_rss=$((total_rss + rss))
        count=$((count + 1))
        names+=("$(cat "/proc/$pid/comm" 2>/dev/null):$((uss / 1024))M")
    done
    echo "$total_uss $total_pss $total_rss $count ${names[*]}"
}

# phases LOG STARTED READY_PATTERN: "spawn page wasm frame" seconds from a launch's stamped log.
phases() {
    awk -v t0="$2" -v ready="$3" -v first="$4" '
        function at(name) { return name in seen ? seen[name] : "" }
        / request / && !("page" in seen) { seen["page"] = $1 }
        / request / && /\.wasm/ && !("wasm" in seen) { seen["wasm"] = $1 }
        ready != "" && index($0, ready) && !("ready" in seen) { seen["ready"] = $1 }
        index(tolower($0), first) && !("frame" in seen) { seen["frame"] = $1 }
        END {
            if (!("page" in seen) || !("wasm" in seen) || !("frame" in seen)) exit 1
            r = ("ready" in seen) ? seen["ready"] : seen["frame"]
            printf "%.3f %.3f %.3f %.3f\n", seen["page"] - t0, seen["wasm"] - seen["page"], r - seen["wasm"], seen["frame"] - r
        }' "$1"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

spread() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f-%.3f", v[1], v[NR] }'; }

app_times=() bare_times=() ratios=()
app_phases=() bare_phases=()
memory_app="" memory_bare=""
echo "launch to the main movie's first frame, $runs runs each, alternating; logs in $log_dir"
for ((i = 1; i <= runs; i++)); do
    app_time="?" bare_time="?"
    if launch "app-$i" "$first_line_app" env GG_FLASH_VIEW_DEBUG=1 "$app"; then
        app_time=$launch_seconds
        app_times+=("$launch_seconds")
        phase=$(phases "$log_dir/app-$i.log" "$launch_started" "_bridge/ready" "$first_line_app") && app_phases+=("$phase")
        if ((i == runs)); then
            sleep 3  # the picture settled and the contained movie shown
            memory_app=$(memory_of_session "$launched_pid")
        fi
    fi
    stop_launched
    if launch "bare-$i" "$first_line_bare" env BARE_RUFFLE_PAGE_DEBUG=1 "$bare" "$player" "$movie" "$first_request"; then
        bare_time=$launch_seconds
        bare_times+=("$launch_seconds")
        phase=$(phases "$log_dir/bare-$i.log" "$launch_started" "" "${first_request,,}") && bare_phases+=("$phase")
        if ((i == runs)); then
            sleep 3
            memory_bare=$(memory_of_session "$launched_pid")
        fi
    fi
    stop_launched
    if [[ $app_time != "?" && $bare_time != "?" ]]; then
        ratios+=("$(awk -v a="$app_time" -v b="$bare_time" 'BEGIN { printf "%.3f", a / b }')")
    fi
    printf 'run %d: application %s s, Ruffle alone %s s\n' "$i" "$app_time" "$bare_time"
done

if ((${#app_times[@]} == 0 || ${#bare_times[@]} == 0)); then
    echo "no complete runs" >&2
    exit 1
fi
app_median=$(printf '%s\n' "${app_times[@]}" | median)
bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
echo
echo "load: $(uptime)"
printf 'application:  median %.3f s, spread %s s (%d runs)\n' "$app_median" "$(printf '%s\n' "${app_times[@]}" | spread)" "${#app_times[@]}"
printf 'Ruffle alone: median %.3f s, spread %s s (%d runs)\n' "$bare_median" "$(printf '%s\n' "${bare_times[@]}" | spread)" "${#bare_times[@]}"
awk -v a="$app_median" -v b="$bare_median" 'BEGIN { printf "ratio of medians: %.3f (target <= 0.75)\n", a / b }'
if ((${#ratios[@]})); then
    printf 'paired ratios: median %.3f, spread %s (%d pairs)\n' "$(printf '%s\n' "${ratios[@]}" | median)" \
        "$(printf '%s\n' "${ratios[@]}" | spread)" "${#ratios[@]}"
fi

# print_phases NAME PHASE...: the median of each phase.
print_phases() {
    local name=$1 column
    shift
    (($#)) || return
    printf '%s phases (median s):' "$name"
    for column in 1:spawn 2:page 3:wasm 4:frame; do
        printf ' %s %.3f' "${column#*:}" "$(printf '%s\n' "$@" | awk -v c="${column%%:*}" '{ print $c }' | median)"
    done
    printf '\n'
}
echo
print_phases "application " "${app_phases[@]}"
print_phases "Ruffle alone" "${bare_phases[@]}"

print_memory() {
    local uss pss rss count names
    read -r uss pss rss count names <<<"$2"
    [[ -n ${uss:-} ]] || return
    printf '%s: USS %.1f MiB, PSS %.1f MiB, RSS %.1f MiB over %d processes (USS: %s)\n' "$1" \
        "$(awk -v k="$uss" 'BEGIN { print k / 1024 }')" "$(awk -v k="$pss" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" "$count" "$names"
}
echo
print_memory "application memory, 3 s after the first frame" "$memory_app"
print_memory "Ruffle alone, for comparison" "$memory_bare"
