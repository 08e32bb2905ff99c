#!/usr/bin/env bash
# Launch benchmark: the application from exec to its main movie's first frame,
# against Ruffle alone (bare-ruffle-page) playing the same movie in a bare page
# of the same web view, at its default and at its best, in alternating rounds
# (the three in turn, each round in another order), on a private virtual
# screen with openbox (tests/e2e/env.sh). Then the resident memory (USS, PSS
# and RSS) of all of the application's processes: UI, web and network processes.
#
# Ruffle alone's default is the player's own renderer order under the web
# engine's own compositing; its best is the cheapest path on this machine's
# GL, LAUNCH_BEST_ENV, by default the canvas renderer without compositing
# (BARE_RUFFLE_RENDERER=canvas BARE_RUFFLE_COMPOSITING=off; software GL).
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
# before the process is started. Target: application / Ruffle alone's default
# <= 0.7 on all of the machine's cores, <= 0.75 on two (taskset -c 0,1), first
# and repeated launches alike; <= 0.85 of Ruffle alone at its best.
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
read -r -a best_env <<<"${LAUNCH_BEST_ENV:-BARE_RUFFLE_RENDERER=canvas BARE_RUFFLE_COMPOSITING=off}"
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
kinds=(app bare best)
declare -A kind_label=([app]="application" [bare]="Ruffle default" [best]="Ruffle best")
# Each kind's readings, one list per kind (words): times; phases and memory
# readings are lines, kept in arrays named KIND_phases and KIND_memory.
declare -A times=()
ratios=() best_ratios=()
# shellcheck disable=SC2034  # reached by name (declare -n)
app_phases=() bare_phases=() best_phases=()
app_memory=() bare_memory=() best_memory=()
app_libraries="?" bare_libraries="?"
first_pair=""
memory_every=$(( runs >= 3 ? runs / 3 : 1 ))

# take KIND I: launches one program (app, bare: Ruffle alone's default, best: at its best), records its time, phases and (every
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
        # The variables go on launch's env, beside LD_PRELOAD: the marks
        # leave no LD_PRELOAD to a program the marked one starts.
        command=()
        [[ $kind == best ]] && command+=("${best_env[@]}")
        command+=("$bare" "$player" "$movie" "$first_request")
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
        times[$kind]+="$taken "
        local -n phases_of="${kind}_phases" memory_of="${kind}_memory"
        phases_of+=("$p")
        if ((i % memory_every == 0)); then
            sleep 2.7  # the picture settled and the contained movie shown
            memory_of+=("$(memory_of_session "$launched_pid")")
            if [[ $kind == app ]]; then app_libraries=$(libraries_of "$launched_pid"); elif [[ $kind == bare ]]; then bare_libraries=$(libraries_of "$launched_pid"); fi
        fi
    fi
    stop_launched
}

echo "Ruffle alone at its best runs with: ${best_env[*]}"
echo "launch to the main movie's first frame, $runs alternating rounds ($( ((every_launch_first)) && echo "every launch a first launch" || echo "one data folder: repeated launches after the first")); logs in $log_dir"
printf '%-5s %-12s %8s   %s   %s\n' "" "" "total" "$phase_names" "load (1 min, as the pair began)"
loads=()
for ((i = 1; i <= runs; i++)); do
    # Each round starts with another of the three, so none always runs on the caches another left.
    order=("${kinds[@]:(i - 1) % 3}" "${kinds[@]:0:(i - 1) % 3}")
    declare -A this=()
    read -r load _ </proc/loadavg
    loads+=("$load")
    for kind in "${order[@]}"; do
        take "$kind" "$i"
        this[$kind]=$taken
    done
    for kind in "${kinds[@]}"; do
        declare -n kind_phases="${kind}_phases"
        last=""
        ((${#kind_phases[@]} > 0)) && last=${kind_phases[${#kind_phases[@]} - 1]}
        unset -n kind_phases
        [[ ${this[$kind]} == "?" ]] && last=""
        if [[ $kind == app ]]; then printf 'run %-2d %-14s' "$i" "${kind_label[$kind]}"; else printf '       %-14s' "${kind_label[$kind]}"; fi
        printf ' %8s   %s' "${this[$kind]}" "$last"
        [[ $kind == app ]] && printf '   %s' "$load"
        echo
    done
    if [[ ${this[app]} != "?" && ${this[bare]} != "?" && ${this[best]} != "?" ]]; then
        ratios+=("$(awk -v a="${this[app]}" -v b="${this[bare]}" 'BEGIN { printf "%.3f", a / b }')")
        best_ratios+=("$(awk -v a="${this[app]}" -v b="${this[best]}" 'BEGIN { printf "%.3f", a / b }')")
        [[ -n $first_pair ]] || first_pair="${this[app]} ${this[bare]} ${this[best]}"
    fi
    unset this
done

if ((${#ratios[@]} == 0)); then
    echo "no complete rounds" >&2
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

declare -A medians=()
echo
for kind in "${kinds[@]}"; do
    # shellcheck disable=SC2086  # the list is words
    read -r medians[$kind] _ <<<"$(printf '%s\n' ${times[$kind]} | quantiles)"
    declare -n kind_phases="${kind}_phases"
    printf '%-13s %-14s %8s   %s\n' "$([[ $kind == app ]] && echo medians)" "${kind_label[$kind]}" "${medians[$kind]}" \
        "$(phase_medians "${kind_phases[@]}")"
    unset -n kind_phases
done
# nproc counts the cores this run may use (a taskset confines it).
cores=$(nproc)
target=0.7
((cores <= 2)) && target=0.75
# ratio_line WHOM TARGET RATIOS...: the median ratio, its quartiles and range.
ratio_line() {
    local whom=$1 wanted=$2 median p25 p75 min max faster
    shift 2
    read -r median p25 p75 min max <<<"$(printf '%s\n' "$@" | quantiles)"
    faster=$(printf '%s\n' "$@" | awk '$1 < 1 { n++ } END { print n + 0 }')
    printf 'ratio application / %s over %d rounds on %d cores: median %.3f (target <= %s), quartiles %.3f-%.3f, range %.3f-%.3f; application faster in %d\n' \
        "$whom" "$#" "$cores" "$median" "$wanted" "$p25" "$p75" "$min" "$max" "$faster"
}
ratio_line "Ruffle alone's default" "$target" "${ratios[@]}"
ratio_line "Ruffle alone at its best" 0.85 "${best_ratios[@]}"
awk -v a="${medians[app]}" -v b="${medians[bare]}" -v c="${medians[best]}" \
    'BEGIN { printf "ratio of the medians: to the default %.3f, to the best %.3f\n", a / b, a / c }'
printf 'load (1 min) as the rounds began: %s\n' "$(printf '%s\n' "${loads[@]}" | quantiles | awk '{ printf "median %.1f, range %.1f-%.1f", $1, $4, $5 }')"
read -r first_app first_bare first_best <<<"$first_pair"
awk -v a="$first_app" -v b="$first_bare" -v c="$first_best" \
    'BEGIN { printf "first round: application %.3f s, Ruffle default %.3f s, Ruffle best %.3f s, ratios %.3f, %.3f\n", a, b, c, a / b, a / c }'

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
memory_line "Ruffle alone's default, 3 s after the first frame" "${bare_memory[@]}"
memory_line "Ruffle alone at its best, 3 s after the first frame" "${best_memory[@]}"
if ((${#app_memory[@]} > 0 && ${#bare_memory[@]} > 0)); then
    app_uss=$(printf '%s\n' "${app_memory[@]}" | awk '{ print $1 }' | quantiles | cut -d' ' -f1)
    bare_uss=$(printf '%s\n' "${bare_memory[@]}" | awk '{ print $1 }' | quantiles | cut -d' ' -f1)
    app_pss=$(printf '%s\n' "${app_memory[@]}" | awk '{ print $2 }' | quantiles | cut -d' ' -f1)
    bare_pss=$(printf '%s\n' "${bare_memory[@]}" | awk '{ print $2 }' | quantiles | cut -d' ' -f1)
    awk -v a="$app_uss" -v b="$bare_uss" -v c="$app_pss" -v d="$bare_pss" \
        'BEGIN { printf "memory ratio to the default: USS %.3f (target <= 1.0), PSS %.3f\n", a / b, c / d }'
fi
if ((${#app_memory[@]} > 0 && ${#best_memory[@]} > 0)); then
    best_uss=$(printf '%s\n' "${best_memory[@]}" | awk '{ print $1 }' | quantiles | cut -d' ' -f1)
    awk -v a="$app_uss" -v b="$best_uss" 'BEGIN { printf "memory ratio to the best: USS %.3f\n", a / b }'
fi
printf 'shared libraries mapped by the UI process: application %s, Ruffle alone %s\n' "$app_libraries" "$bare_libraries"
