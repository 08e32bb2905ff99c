#!/usr/bin/env bash
# Playing benchmark: what the application costs while a movie plays, against
# Ruffle alone (bare-ruffle-page) playing the same movie at its default and at
# its best, in alternating rounds (the three in turn, each round in another
# order), on a private virtual screen with openbox (tests/e2e/env.sh;
# software GL: Mesa's llvmpipe under Xvfb).
#
#   bash bench/play/run.sh [BUILD_DIR] [PAIRS] [SECONDS]     (default: build, 5, 20)
#
# Ruffle alone runs twice in each round:
#   default   the player's own renderer order under the web engine's own
#             compositing, as a page would run it;
#   best      the cheapest path on this machine's GL: PLAY_BEST_ENV, by default
#             the canvas renderer without compositing (BARE_RUFFLE_RENDERER=canvas
#             BARE_RUFFLE_COMPOSITING=off; software GL).
# The movies (bench/play/PlayMovies.cpp, and the bundle's main movie):
#   menu      the bundle's main movie sitting still on its first screen, once
#             it has asked for data/wrapper/swf/Menu.swf (CPU only); Ruffle
#             alone is given the course's plain files (PLAY_COURSE_DIR, by
#             default BUILD_DIR/demo/course, the lesson course), so that both
#             draw the whole menu;
#   still     a still picture that stamps every frame;
#   animated  200 shapes moving on every frame, 30 frames a second, stamped;
#   sound     the still picture with a looping tone, stamped.
# A stamped movie sends the FS command "frame MS" as it enters each frame;
# each program writes it on standard error (the application logs every FS
# command word; the bare page writes "fscommand frame%20MS"), and the line is timed as it
# arrives here. For each launch, once the movie has played 3 s, over SECONDS:
#   cpu       CPU seconds of all the program's processes (UI, web, network)
#             per minute of play, from /proc;
#   fps       the frames stamped per second (the movie's rate: 30);
#   p99       the 99th percentile of the intervals between stamps, in ms
#             (a frame period: 33.3 ms);
#   wake/s    the UI process's wake-ups per second (voluntary and involuntary
#             context switches of all its threads; "main" of its main thread);
#   load      the machine's 1-minute load average as the reading began.
# The stamps cost each program one request per frame, the same for all.
# PLAY_APP_ENV="VAR=VALUE ..." runs the application with those variables (to
# measure one rendering path: GG_FLASH_RENDERER=webgl GG_FLASH_COMPOSITING=on
# is the path for a GPU); PLAY_MOVIES="menu animated" measures some movies
# only; PLAY_SCREEN=1920x1080 sizes the virtual screen (default 1280x800).
# Targets, software GL: menu <= 0.35 of Ruffle alone's default CPU, animated
# <= 0.6, frames on time (fps >= 0.98 of the movie's, p99 <= 1.5 frame
# periods) where Ruffle alone keeps them; still <= 1.0 of Ruffle alone's best.
# Not run in CI: the figures depend on the machine.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
# shellcheck source=../../tests/e2e/env.sh
source "$project/tests/e2e/env.sh"

build=$(realpath "${1:-$project/build}")
pairs=${2:-5}
seconds=${3:-20}
settle_s=3
timeout_s=60
bundle="$build/RhymeRockets.app"
bare="$build/bench/launch/bare-ruffle-page"
generate="$build/bench/play/play-movies"
player="$bundle/Contents/PlugIns/Flash Player11.plugin"
read -r -a movies <<<"${PLAY_MOVIES:-menu still animated sound}"
read -r -a app_env <<<"${PLAY_APP_ENV:-}"
read -r -a best_env <<<"${PLAY_BEST_ENV:-BARE_RUFFLE_RENDERER=canvas BARE_RUFFLE_COMPOSITING=off}"
screen=${PLAY_SCREEN:-1280x800}
course_dir=${PLAY_COURSE_DIR:-$build/demo/course}

for f in "$bundle/Contents/MacOS/RhymeRockets" "$bare" "$generate"; do
    [[ -x $f ]] || { echo "not built: $f (cmake --build $build)" >&2; exit 1; }
done

work="$build/bench-play"
rm -rf "$work"
mkdir -p "$work/movies"
launched_pid=""
stop_launched() {
    [[ -n $launched_pid ]] || return 0
    e2e_stop_group "$launched_pid"
    launched_pid=""
}
trap 'stop_launched; e2e_env_end; rm -rf "$work/copies"' EXIT
trap 'exit 130' INT TERM
e2e_env_begin || exit 1
e2e_display_start "$screen" || exit 1
"$generate" "$work/movies" || exit 1
cp "$bundle/Contents/Resources/GlyphGrove.swf" "$work/movies/menu.swf"

# A copy of the bundle (hard links) for each stamped movie, the movie as its main movie.
app_for() {
    [[ $1 == menu ]] && { echo "$bundle/Contents/MacOS/RhymeRockets"; return; }
    local copy="$work/copies/$1/RhymeRockets.app"
    if [[ ! -d $copy ]]; then
        mkdir -p "$work/copies/$1"
        cp -al "$bundle" "$copy"
        rm -f "$copy/Contents/Resources/GlyphGrove.swf"
        cp "$work/movies/$1.swf" "$copy/Contents/Resources/GlyphGrove.swf"
    fi
    echo "$copy/Contents/MacOS/RhymeRockets"
}

# The line each program writes for a stamped frame, and for the menu's first frame.
frame_line_app="\\] frame [0-9]+"
frame_line_bare="fscommand frame%20[0-9]+"
menu_line_app="data/wrapper/swf/menu.swf"
menu_line_bare="request data/wrapper/swf/Menu.swf"
[[ -f $course_dir/data/wrapper/swf/Menu.swf ]] || {
    echo "no course files in $course_dir (PLAY_COURSE_DIR): Ruffle alone's menu would stay empty" >&2
    exit 1
}

# cpu_ticks SID: user + system clock ticks of every process of the session.
cpu_ticks() {
    local pid total=0 stat fields
    for pid in $(ps -e -o pid=,sid= | awk -v s="$1" '$2 == s { print $1 }'); do
        { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || continue
        read -r -a fields <<<"${stat##*) }"
        total=$((total + fields[11] + fields[12]))
    done
    echo "$total"
}

# wakeups PID: "ALL MAIN": context switches of all of PID's threads, and of its main thread.
wakeups() {
    local all main
    all=$(cat "/proc/$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }')
    main=$(awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }' "/proc/$1/status" 2>/dev/null)
    echo "$all ${main:-0}"
}

# wait_line LOG PATTERN: waits for a line that PATTERN (extended) matches.
wait_line() {
    local deadline=$((SECONDS + timeout_s))
    while ((SECONDS < deadline)); do
        grep -q -E -- "$2" "$1" && return 0
        e2e_alive "$launched_pid" || break
        sleep 0.05
    done
    echo "no \"$2\" within $timeout_s s; see $1" >&2
    return 1
}

# frames LOG TEXT FROM TO: "FPS P99_MS COUNT" of the stamps between FROM and TO.
frames() {
    grep -E -- "$2\$" "$1" | awk -v from="$3" -v to="$4" '
        $1 >= from && $1 <= to { t[n++] = $1 }
        END {
            if (n < 3) { print "? ? " n; exit }
            for (i = 1; i < n; i++) d[i] = (t[i] - t[i - 1]) * 1000
            m = n - 1
            # sort the intervals (insertion: a few hundred)
            for (i = 2; i <= m; i++) { v = d[i]; j = i - 1; while (j >= 1 && d[j] > v) { d[j + 1] = d[j]; j-- } d[j + 1] = v }
            k = int(0.99 * m + 0.999999); if (k < 1) k = 1; if (k > m) k = m
            printf "%.2f %.1f %d\n", (n - 1) / (t[n - 1] - t[0]), d[k], n
        }'
}

hz=$(getconf CLK_TCK)
# take KIND MOVIE I: one launch of KIND (app, default or best); leaves "CPU_S_PER_MIN FPS P99 WAKE_ALL WAKE_MAIN LOAD" in taken.
taken=""
take() {
    local kind=$1 movie=$2 i=$3 log="$work/$1-$2-$3.log" line start_line ticks0 ticks1 w0 w1 t0 t1 load
    local -a command
    taken="? ? ? ? ? ?"
    if [[ $kind == app ]]; then
        command=(env "${app_env[@]}" "$(app_for "$movie")")
        line=$frame_line_app start_line=$menu_line_app
    else
        command=(env)
        [[ $kind == best ]] && command+=("${best_env[@]}")
        # The menu's first frame asks for its menu, which the course's files
        # answer; a stamped movie asks for nothing.
        command+=("$bare" "$player" "$work/movies/$movie.swf" _first_request_unused "$course_dir")
        line=$frame_line_bare start_line=$menu_line_bare
    fi
    [[ $movie == menu ]] || start_line=$line
    : >"$log"
    e2e_spawn launched_pid setsid "${command[@]}" > >(e2e_stamp_lines >"$log") 2>&1 </dev/null
    if wait_line "$log" "$start_line"; then
        sleep "$settle_s"
        read -r load _ </proc/loadavg
        t0=$EPOCHREALTIME ticks0=$(cpu_ticks "$launched_pid") w0=$(wakeups "$launched_pid")
        sleep "$seconds"
        t1=$EPOCHREALTIME ticks1=$(cpu_ticks "$launched_pid") w1=$(wakeups "$launched_pid")
        sleep 0.2 # the last stamps reach the log
        local f="? ? 0"
        [[ $movie == menu ]] || f=$(frames "$log" "$line" "$t0" "$t1")
        read -r fps p99 _ <<<"$f"
        read -r wa0 wm0 <<<"$w0"
        read -r wa1 wm1 <<<"$w1"
        taken=$(awk -v a="$ticks0" -v b="$ticks1" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v fps="$fps" -v p99="$p99" \
            -v wa="$((wa1 - wa0))" -v wm="$((wm1 - wm0))" -v load="$load" \
            'BEGIN { d = t1 - t0; printf "%.2f %s %s %.1f %.1f %s", (b - a) / hz / d * 60, fps, p99, wa / d, wm / d, load }')
    fi
    stop_launched
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; else print "?" }'; }
# spread: "MIN-MAX" of the numbers on standard input.
spread() { sort -n | awk 'NR == 1 { a = $1 } { b = $1 } END { if (NR) printf "%s-%s", a, b; else printf "?" }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }

echo "playing: $pairs alternating rounds per movie (application, Ruffle alone default and best), ${seconds} s each after ${settle_s} s of play, screen $screen; logs in $work"
[[ ${#app_env[@]} -gt 0 ]] && echo "the application runs with: ${app_env[*]}"
echo "Ruffle alone at its best runs with: ${best_env[*]}"
echo "cpu: CPU s per minute of play, all processes; fps, p99 ms: stamped frames (30 fps, 33.3 ms); wake/s: the UI process (all threads/main)"
kinds=(app default best)
declare -A label=([app]="application" [default]="Ruffle default" [best]="Ruffle best")
summary=()
for movie in "${movies[@]}"; do
    echo
    echo "--- $movie"
    printf '%-6s %-14s %7s %6s %7s %13s %6s\n' "" "" cpu fps p99 "wake/s" load
    declare -a to_default=() to_best=() loads=() app_wake=()
    declare -A cpu=() fps=() p99=()
    for ((i = 1; i <= pairs; i++)); do
        # Each round starts with another of the three, so none always runs on the caches another left.
        order=("${kinds[@]:(i - 1) % 3}" "${kinds[@]:0:(i - 1) % 3}")
        declare -A row=()
        for kind in "${order[@]}"; do
            take "$kind" "$movie" "$i"
            row[$kind]=$taken
        done
        complete=1
        for kind in "${kinds[@]}"; do
            read -r c f p wa wm l <<<"${row[$kind]}"
            if [[ $kind == app ]]; then printf 'run %-2d %-14s' "$i" "${label[$kind]}"; else printf '       %-14s' "${label[$kind]}"; fi
            printf ' %7s %6s %7s %6s/%-6s %6s\n' "$c" "$f" "$p" "$wa" "$wm" "$l"
            [[ $l != "?" ]] && loads+=("$l")
            [[ $c == "?" ]] && complete=0
        done
        if ((complete)); then
            for kind in "${kinds[@]}"; do
                read -r c f p _ wm _ <<<"${row[$kind]}"
                cpu[$kind]+="$c "
                [[ $f != "?" ]] && fps[$kind]+="$f " p99[$kind]+="$p "
                [[ $kind == app ]] && app_wake+=("$wm")
            done
            read -r ac _ <<<"${row[app]}"
            read -r dc _ <<<"${row[default]}"
            read -r bc _ <<<"${row[best]}"
            to_default+=("$(ratio "$ac" "$dc")") to_best+=("$(ratio "$ac" "$bc")")
        fi
        unset row
    done
    if ((${#to_default[@]} == 0)); then
        summary+=("$movie: no complete rounds")
        continue
    fi
    m() { printf '%s\n' "$@" | median; }
    s() { printf '%s\n' "$@" | spread; }
    # shellcheck disable=SC2086  # the lists are words
    line=$(printf '%s: CPU s/min application %s, Ruffle default %s, Ruffle best %s; ratio to default %s (%s), to best %s (%s) over %d rounds' \
        "$movie" "$(m ${cpu[app]})" "$(m ${cpu[default]})" "$(m ${cpu[best]})" \
        "$(m "${to_default[@]}")" "$(s "${to_default[@]}")" "$(m "${to_best[@]}")" "$(s "${to_best[@]}")" "${#to_default[@]}")
    if [[ -n ${fps[app]:-} && -n ${fps[default]:-} && -n ${fps[best]:-} ]]; then
        # shellcheck disable=SC2086
        line+=$(printf '; fps %s / %s / %s, p99 %s / %s / %s ms' "$(m ${fps[app]})" "$(m ${fps[default]})" "$(m ${fps[best]})" \
            "$(m ${p99[app]})" "$(m ${p99[default]})" "$(m ${p99[best]})")
    fi
    line+=$(printf '; UI main-thread wake-ups %s/s; load %s' "$(m "${app_wake[@]}")" "$(s "${loads[@]}")")
    summary+=("$line")
    unset to_default to_best loads app_wake cpu fps p99
done
echo
echo "medians (application / Ruffle alone default / Ruffle alone best):"
printf '%s\n' "${summary[@]}"
