#!/usr/bin/env bash
# Launch benchmark: the application from exec to its main movie's first frame,
# against Ruffle alone (bare-ruffle-page) playing the same movie in a bare page
# of the same web view, in alternating pairs, on a private virtual screen with
# openbox (tests/e2e/env.sh). Then the resident memory (USS, PSS and RSS) of
# all of the application's processes: UI, web and network processes.
#
#   bash bench/launch/run.sh [BUILD_DIR] [PAIRS] [first]   (default: build, 15)
#
# The application runs the test course (its bundle in tests/course/board/ of
# the build), so that the figures stay comparable whatever course ships;
# LAUNCH_BUNDLE=BUILD_DIR/RhymeRockets.app measures the shipped course instead.
#
# Every launch of a series shares one data folder, as a user's launches do:
# the launches after the first are repeated launches. With "first", each
# launch of both programs starts with empty data and cache folders: a first
# launch after installing, every time.
#
# Each launch is split into phases by the lines that the preloaded
# launch-marks library writes (LaunchMarks.cpp) and by the web process's
# start time:
#   ui        exec -> the web view asked to load its page (the program's own start)
#   spawn     -> web process started (from the processes' start times, so to
#             10 ms; WebKit may start it before the page is asked for)
#   page      -> the page asked for
#   scripts   -> the player's wasm asked for
#   wasm      -> the wasm compiled (fetch + compile)
#   start-up  -> the player's load() settled (Ruffle's start-up, the movie parsed)
#   frame     -> the first frame
# The first pair is reported on its own as well (the first launch of the
# series; the system's file cache is as the machine left it).
#
# The first frame: the main movie's first frame asks the player for
# data/wrapper/swf/Menu.swf. The application logs the lower-cased URL of every
# stream request on standard error; the bare page prints "first frame" when that
# request reaches it. Both are timed by when that line is written, from just
# before the process is started. Target: application / Ruffle alone <= 0.7 on
# all of the machine's cores, <= 0.75 on two (taskset -c 0,1), first and
# repeated launches alike.
# Not run in CI: the figures depend on the machine and its load.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
# shellcheck source=../../tests/e2e/env.sh
source "$project/tests/e2e/env.sh"
# shellcheck source=../../scripts/lib/statistics.sh
source "$project/scripts/lib/statistics.sh"

build=$(realpath "${1:-$project/build}")
runs=${2:-15}
case ${3:-} in
    first) every_launch_first=1 ;;
    "") every_launch_first=0 ;;
    *) echo "usage: $0 [BUILD_DIR] [PAIRS] [first]" >&2; exit 2 ;;
esac
marks="$build/bench/launch/launch-marks.so"
bundle=$(realpath "${LAUNCH_BUNDLE:-$build/tests/course/board/RhymeRockets.app}")
app="$bundle/Contents/MacOS/RhymeRockets"
bare="$build/bench/launch/bare-ruffle-page"
player="$bundle/Contents/PlugIns/Flash Player11.plugin"
movie="$bundle/Contents/Resources/GlyphGrove.swf"
first_request=data/wrapper/swf/Menu.swf
first_line_app=${first_request,,}
first_line_bare="first frame"
timeout_s=60

for f in "$app" "$bare" "$marks"; do
    [[ -f $f ]] || { echo "not built: $f (cmake --build $build)" >&2; exit 1; }
done

trap e2e_env_end EXIT
trap 'exit 130' INT TERM
e2e_env_begin || exit 1
e2e_display_start 1280x800 || exit 1
log_dir="$build/bench-launch"
mkdir -p "$log_dir"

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
    e2e_spawn launched_pid setsid env LD_PRELOAD="$marks" "$@" > >(e2e_stamp_lines >"$log") 2>&1 </dev/null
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
    e2e_stop_group "$launched_pid"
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

# libraries_of PID: how many shared libraries PID has mapped.
libraries_of() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" 2>/dev/null | sort -u | wc -l; }

# phases NAME LOG PAGE LOADED: "ui spawn page scripts wasm start-up frame" in
# seconds, each from the one before ("?" when not seen). The web process's
# start is taken from its start time against the launched process's.
phases() {
    local log=$1 page=$2 loaded=$3 started=$4 web_offset=$5
    awk -v started="$started" -v web="$web_offset" -v page="$page" -v loaded="$loaded" -v frame="$first_line_app" -v bare_frame="$first_line_bare" '
        function at(name, t) { if (!(name in seen)) seen[name] = t - started }
        /launch-mark load-uri/ { at("ui", $1) }
        /launch-mark request / && index($0, page) { at("page", $1) }
        /launch-mark request .*\.wasm/ { at("scripts", $1) }
        /launch-mark request .*_launch_mark\/wasm-compiled/ { at("wasm", $1) }
        /launch-mark request / && index($0, loaded) { at("start-up", $1) }
        index($0, frame) || index($0, bare_frame) { if (!/launch-mark/) at("frame", $1) }
        END {
            seen["spawn"] = web
            n = split("ui spawn page scripts wasm start-up frame", order, " ")
            previous = 0
            for (i = 1; i <= n; i++) {
                if (order[i] in seen && seen[order[i]] != "") {
                    printf "%.3f%s", seen[order[i]] - previous, i < n ? " " : "\n"
                    previous = seen[order[i]]
                } else {
                    printf "?%s", i < n ? " " : "\n"
                }
            }
        }' "$log"
}

# web_offset PID: seconds from the launched process's start to its web process's.
web_offset() {
    local leader=$1 web ticks_leader ticks_web hz
    hz=$(getconf CLK_TCK)
    web=$(ps -e -o pid=,sid=,comm= | awk -v s="$leader" '$2 == s && $3 ~ /^WebKitWebProces/ { print $1; exit }')
    [[ -n $web ]] || { echo ""; return; }
    ticks_leader=$(e2e_start_time "$leader")
    ticks_web=$(e2e_start_time "$web")
    awk -v a="$ticks_leader" -v b="$ticks_web" -v hz="$hz" 'BEGIN { printf "%.3f", (b - a) / hz }'
}


phase_names="ui spawn page scripts wasm start-up frame"
app_times=() bare_times=() ratios=()
app_phases=() bare_phases=()
app_memory=() bare_memory=()
app_libraries="?" bare_libraries="?"
first_pair=""
memory_every=$(( runs >= 3 ? runs / 3 : 1 ))

# take NAME KIND I: launches one program, records its time, phases and (every
# few pairs) its memory 3 s after the first frame. Leaves its time in taken.
taken=""
take() {
    local kind=$1 i=$2 page loaded wanted offset
    local -a command
    if [[ $kind == app ]]; then
        page=_player/player.html loaded=/_bridge/ready wanted=$first_line_app
        command=("$app")
    else
        page=/index.html loaded=/_loaded wanted=$first_line_bare
        command=("$bare" "$player" "$movie" "$first_request")
    fi
    taken="?"
    if ((every_launch_first)); then
        XDG_DATA_HOME=$(mktemp -d "$e2e_work/data-XXXXXX") XDG_CACHE_HOME=$(mktemp -d "$e2e_work/cache-XXXXXX")
        export XDG_DATA_HOME XDG_CACHE_HOME
    fi
    if launch "$kind-$i" "$wanted" "${command[@]}"; then
        taken=$launch_seconds
        offset=$(web_offset "$launched_pid")
        sleep 0.3  # the marks written after the first frame's line reach the log
        local p
        p=$(phases "$log_dir/$kind-$i.log" "$page" "$loaded" "$launch_started" "$offset")
        if [[ $kind == app ]]; then app_times+=("$taken"); app_phases+=("$p"); else bare_times+=("$taken"); bare_phases+=("$p"); fi
        if ((i % memory_every == 0)); then
            sleep 2.7  # the picture settled and the contained movie shown
            if [[ $kind == app ]]; then app_memory+=("$(memory_of_session "$launched_pid")"); else bare_memory+=("$(memory_of_session "$launched_pid")"); fi
            if [[ $kind == app ]]; then app_libraries=$(libraries_of "$launched_pid"); else bare_libraries=$(libraries_of "$launched_pid"); fi
        fi
    fi
    stop_launched
}

echo "launch to the main movie's first frame, $runs alternating pairs ($( ((every_launch_first)) && echo "every launch a first launch" || echo "one data folder: repeated launches after the first")); logs in $log_dir"
printf '%-5s %-12s %8s   %s   %s\n' "" "" "total" "$phase_names" "load (1 min, as the pair began)"
loads=()
for ((i = 1; i <= runs; i++)); do
    # Alternate which one goes first, so neither always runs on the caches the other left.
    if ((i % 2)); then order="app bare"; else order="bare app"; fi
    declare -A this=()
    read -r load _ </proc/loadavg
    loads+=("$load")
    for kind in $order; do
        take "$kind" "$i"
        this[$kind]=$taken
    done
    app_last="" bare_last=""
    ((${#app_phases[@]} > 0)) && app_last=${app_phases[${#app_phases[@]} - 1]}
    ((${#bare_phases[@]} > 0)) && bare_last=${bare_phases[${#bare_phases[@]} - 1]}
    printf 'run %-2d application  %8s   %s   %s\n' "$i" "${this[app]}" "$([[ ${this[app]} != "?" ]] && echo "$app_last")" "$load"
    printf '       Ruffle alone %8s   %s\n' "${this[bare]}" "$([[ ${this[bare]} != "?" ]] && echo "$bare_last")"
    if [[ ${this[app]} != "?" && ${this[bare]} != "?" ]]; then
        ratios+=("$(awk -v a="${this[app]}" -v b="${this[bare]}" 'BEGIN { printf "%.3f", a / b }')")
        [[ -n $first_pair ]] || first_pair="${this[app]} ${this[bare]}"
    fi
    unset this
done

if ((${#ratios[@]} == 0)); then
    echo "no complete pairs" >&2
    exit 1
fi

# phase_medians LINES...: the median of each phase column.
phase_medians() {
    local column out=""
    for column in 1 2 3 4 5 6 7; do
        out+="$(printf '%s\n' "$@" | awk -v c="$column" '$c != "?" { print $c }' | quantiles | cut -d' ' -f1) "
    done
    echo "$out"
}

read -r app_median _ <<<"$(printf '%s\n' "${app_times[@]}" | quantiles)"
read -r bare_median _ <<<"$(printf '%s\n' "${bare_times[@]}" | quantiles)"
read -r r_median r_p25 r_p75 r_min r_max <<<"$(printf '%s\n' "${ratios[@]}" | quantiles)"
faster=$(printf '%s\n' "${ratios[@]}" | awk '$1 < 1 { n++ } END { print n + 0 }')
echo
printf 'medians       %-12s %8s   %s\n' "application" "$app_median" "$(phase_medians "${app_phases[@]}")"
printf '              %-12s %8s   %s\n' "Ruffle alone" "$bare_median" "$(phase_medians "${bare_phases[@]}")"
# nproc counts the cores this run may use (a taskset confines it).
cores=$(nproc)
target=0.7
((cores <= 2)) && target=0.75
printf 'ratio application / Ruffle alone over %d pairs on %d cores: median %.3f (target <= %s), quartiles %.3f-%.3f, range %.3f-%.3f; application faster in %d\n' \
    "${#ratios[@]}" "$cores" "$r_median" "$target" "$r_p25" "$r_p75" "$r_min" "$r_max" "$faster"
awk -v a="$app_median" -v b="$bare_median" 'BEGIN { printf "ratio of the medians: %.3f\n", a / b }'
printf 'load (1 min) as the pairs began: %s\n' "$(printf '%s\n' "${loads[@]}" | quantiles | awk '{ printf "median %.1f, range %.1f-%.1f", $1, $4, $5 }')"
read -r first_app first_bare <<<"$first_pair"
awk -v a="$first_app" -v b="$first_bare" 'BEGIN { printf "first pair: application %.3f s, Ruffle alone %.3f s, ratio %.3f\n", a, b, a / b }'

# memory_line LABEL READINGS...: medians of USS, PSS and RSS in MiB over the readings.
memory_line() {
    local label=$1 column values=()
    shift
    (($# > 0)) || return
    for column in 1 2 3; do
        values+=("$(printf '%s\n' "$@" | awk -v c="$column" '{ print $c / 1024 }' | quantiles | cut -d' ' -f1)")
    done
    printf '%s: USS %.1f MiB, PSS %.1f MiB, RSS %.1f MiB (medians of %d readings; last: %s)\n' "$label" "${values[@]}" "$#" \
        "$(echo "${!#}" | cut -d' ' -f4-)"
}
echo
memory_line "application, 3 s after the first frame" "${app_memory[@]}"
memory_line "Ruffle alone, 3 s after the first frame" "${bare_memory[@]}"
if ((${#app_memory[@]} > 0 && ${#bare_memory[@]} > 0)); then
    app_uss=$(printf '%s\n' "${app_memory[@]}" | awk '{ print $1 }' | quantiles | cut -d' ' -f1)
    bare_uss=$(printf '%s\n' "${bare_memory[@]}" | awk '{ print $1 }' | quantiles | cut -d' ' -f1)
    app_pss=$(printf '%s\n' "${app_memory[@]}" | awk '{ print $2 }' | quantiles | cut -d' ' -f1)
    bare_pss=$(printf '%s\n' "${bare_memory[@]}" | awk '{ print $2 }' | quantiles | cut -d' ' -f1)
    awk -v a="$app_uss" -v b="$bare_uss" -v c="$app_pss" -v d="$bare_pss" \
        'BEGIN { printf "memory ratio: USS %.3f (target <= 1.0), PSS %.3f\n", a / b, c / d }'
fi
printf 'shared libraries mapped by the UI process: application %s, Ruffle alone %s\n' "$app_libraries" "$bare_libraries"
