#!/usr/bin/env bash
# Contained-movie benchmark: from the main movie's loadMovie of a child movie
# to the child's first frame, through the application (the child decrypted
# from a container and streamed through the Flash view) against Ruffle alone
# (bare-ruffle-page) given the same child as a plain file, alternately, at
# 20 KiB, 2 MiB, 16 MiB and 64 MiB, on a private virtual screen (tests/e2e/env.sh).
#
#   bash bench/launch/contained.sh [BUILD_DIR] [RUNS]           (default: build, 7)
#   bash bench/launch/contained.sh --repeat LOADS BYTES [BUILD_DIR]
#
# The interval runs from the request for data/wrapper/swf/Child.swf to the
# request that the child's first frame makes (data/wrapper/swf/Marker.swf), as
# each program writes them (the application logs every stream request; the
# bare page writes "request PATH" and "first frame"). Target: application /
# Ruffle alone <= 1.0 at every size.
#
# Both programs run with the launch marks (LaunchMarks.cpp) and their ticks:
# the player runs the movies' frames on the page's animation frames and sends
# a load out after that tick's drawing, which the renderers take their own
# time over, so the interval between the requests moves with the drawing.
# Each run therefore also prints the interval between the ticks that asked
# for the two (the page's clock, to 1 ms): from the frame that loaded the
# child to the child's first frame.
#
# --repeat loads one child of BYTES again and again (every 3 s, LOADS times)
# in each program and prints the resident memory of its UI and web processes
# after each load: how far the web process grows per load, and whether the UI
# process keeps anything of the responses.
# Not run in CI: the figures depend on the machine and its load.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
# shellcheck source=../../tests/e2e/env.sh
source "$project/tests/e2e/env.sh"
# shellcheck source=../../scripts/lib/statistics.sh
source "$project/scripts/lib/statistics.sh"

repeat=0
if [[ ${1:-} == --repeat ]]; then
    repeat=$2
    repeat_bytes=$3
    shift 3
fi
build=$(realpath "${1:-$project/build}")
runs=${2:-7}
bundle="$build/RhymeRockets.app"
bare="$build/bench/launch/bare-ruffle-page"
marks="$build/bench/launch/launch-marks.so"
generate="$build/bench/launch/contained-movies"
pack="$build/tools/glyphgrove-pack"
player="$bundle/Contents/PlugIns/Flash Player11.plugin"
timeout_s=120

for f in "$bundle/Contents/MacOS/RhymeRockets" "$bare" "$generate" "$pack" "$marks"; do
    [[ -x $f ]] || { echo "not built: $f (cmake --build $build)" >&2; exit 1; }
done

work="$build/bench-contained"
rm -rf "$work"
mkdir -p "$work"
trap 'stop_launched; e2e_env_end; rm -rf "$work/copies"' EXIT
trap 'exit 130' INT TERM
e2e_env_begin || exit 1
e2e_display_start 1280x800 || exit 1

# prepare NAME BYTES LOADS: the movies in $work/NAME/movies and a copy of the
# bundle (hard links, the main movie and the container replaced) in
# $work/copies/NAME.
prepare() {
    local name=$1 movies="$work/$1/movies" copy="$work/copies/$1/RhymeRockets.app"
    "$generate" "$movies" "$2" "$3" 90 || return 1
    mkdir -p "$work/copies/$1"
    cp -al "$bundle" "$copy"
    rm -f "$copy/Contents/Resources/GlyphGrove.swf" "$copy/Contents/Resources/glyphgrove.bin"
    cp "$movies/main.swf" "$copy/Contents/Resources/GlyphGrove.swf"
    mkdir -p "$work/$1/source"
    cp -r "$movies/data" "$work/$1/source/"
    "$pack" build "$work/$1/source" "$copy/Contents/Resources/glyphgrove.bin" >/dev/null || return 1
}

launched_pid=""
start() {
    local log=$1
    shift
    : >"$log"
    e2e_spawn launched_pid setsid env LD_PRELOAD="$marks" LAUNCH_MARKS_TICKS=1 "$@" > >(e2e_stamp_lines >"$log") 2>&1 </dev/null
}

stop_launched() {
    [[ -n $launched_pid ]] || return 0
    e2e_stop_group "$launched_pid"
    launched_pid=""
}

# stamp_of LOG TEXT N: the time of the Nth line containing TEXT, waiting for it.
stamp_of() {
    local deadline=$((SECONDS + timeout_s)) stamp
    while ((SECONDS < deadline)); do
        stamp=$(grep -F -- "$2" "$1" | sed -n "${3}p" | cut -d' ' -f1)
        [[ -n $stamp ]] && { echo "$stamp"; return 0; }
        e2e_alive "$launched_pid" || break
        sleep 0.02
    done
    echo "no \"$2\" (#$3) within $timeout_s s; see $1" >&2
    return 1
}

# interval LOG START_TEXT END_TEXT: seconds between the two lines.
interval() {
    local a b
    a=$(stamp_of "$1" "$2" 1) && b=$(stamp_of "$1" "$3" 1) || return 1
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b - a }'
}

# rss_of_session SID: "UI_MiB WEB_MiB" (the web process: the largest WebKitWebProcess).
rss_of_session() {
    local pid comm rss ui=0 web=0
    for pid in $(ps -e -o pid=,sid= | awk -v s="$1" '$2 == s { print $1 }'); do
        comm=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
        rss=$(awk '/^VmRSS:/ { print int($2 / 1024) }' "/proc/$pid/status" 2>/dev/null) || continue
        case $comm in
        WebKitWebProces*) ((rss > web)) && web=$rss ;;
        WebKitNetworkPr* | bwrap | xdg-dbus-proxy) ;;
        *) ((rss > ui)) && ui=$rss ;;
        esac
    done
    echo "$ui $web"
}


# tick_interval LOG: seconds between the ticks that asked for the child and
# for the marker (the first of each), or "?".
tick_interval() {
    awk '$2 == "launch-mark" && $3 == "request" && $4 ~ /^\/_launch_mark\/tick\// {
            n = split($4, part, "/"); name = tolower(part[n - 1])
            if (!(name in tick)) tick[name] = part[n]
        }
        END {
            if (("child.swf" in tick) && ("marker.swf" in tick)) printf "%.3f", (tick["marker.swf"] - tick["child.swf"]) / 1000
            else printf "?"
        }' "$1"
}

app_of() { echo "$work/copies/$1/RhymeRockets.app/Contents/MacOS/RhymeRockets"; }
bare_args() { echo "$work/$1/movies/main.swf"; }

if ((repeat > 0)); then
    prepare repeat "$repeat_bytes" "$repeat" || exit 1
    echo "loading a $repeat_bytes-byte child $repeat times, every 3 s; resident memory after each load (MiB)"
    for who in application bare; do
        log="$work/repeat-$who.log"
        if [[ $who == application ]]; then
            start "$log" "$(app_of repeat)"
            marker=data/wrapper/swf/marker.swf
        else
            start "$log" "$bare" "$player" "$(bare_args repeat)" data/wrapper/swf/Marker.swf "$work/repeat/movies"
            marker="first frame"
        fi
        sid=$launched_pid
        for ((k = 1; k <= repeat; k++)); do
            stamp_of "$log" "$marker" "$k" >/dev/null || break
            sleep 1
            read -r ui web < <(rss_of_session "$sid")
            printf '%-12s load %2d: UI %5d, web %5d\n' "$who" "$k" "$ui" "$web"
        done
        stop_launched
    done
    exit 0
fi

sizes=(20480 2097152 16777216 67108864)
names=(20KiB 2MiB 16MiB 64MiB)
for i in "${!sizes[@]}"; do
    prepare "${names[$i]}" "${sizes[$i]}" 1 || exit 1
done
echo "loadMovie to the contained movie's first frame, $runs runs each, alternating; logs in $work"
declare -A app_times bare_times app_ticks bare_ticks
for ((r = 1; r <= runs; r++)); do
    for i in "${!sizes[@]}"; do
        name=${names[$i]}
        read -r load _ </proc/loadavg
        log="$work/$name-app-$r.log"
        start "$log" "$(app_of "$name")"
        a=$(interval "$log" data/wrapper/swf/child.swf data/wrapper/swf/marker.swf) || a="?"
        stop_launched
        at=$(tick_interval "$log")
        log="$work/$name-bare-$r.log"
        start "$log" "$bare" "$player" "$(bare_args "$name")" data/wrapper/swf/Marker.swf "$work/$name/movies"
        b=$(interval "$log" "request data/wrapper/swf/Child.swf" "first frame") || b="?"
        stop_launched
        bt=$(tick_interval "$log")
        [[ $a != "?" ]] && app_times[$name]+="$a "
        [[ $b != "?" ]] && bare_times[$name]+="$b "
        [[ $at != "?" ]] && app_ticks[$name]+="$at "
        [[ $bt != "?" ]] && bare_ticks[$name]+="$bt "
        printf 'run %d, %-5s: application %s s, Ruffle alone %s s; tick to tick %s s, %s s (load %s)\n' \
            "$r" "$name" "$a" "$b" "$at" "$bt" "$load"
    done
done
echo
for name in "${names[@]}"; do
    [[ -n ${app_times[$name]:-} && -n ${bare_times[$name]:-} ]] || { echo "$name: no complete runs"; continue; }
    am=$(tr ' ' '\n' <<<"${app_times[$name]}" | sed '/^$/d' | median)
    bm=$(tr ' ' '\n' <<<"${bare_times[$name]}" | sed '/^$/d' | median)
    awk -v n="$name" -v a="$am" -v b="$bm" 'BEGIN { printf "%-5s: application median %.3f s, Ruffle alone median %.3f s, ratio %.3f (target <= 1.0)\n", n, a, b, a / b }'
    [[ -n ${app_ticks[$name]:-} && -n ${bare_ticks[$name]:-} ]] || continue
    at=$(tr ' ' '\n' <<<"${app_ticks[$name]}" | sed '/^$/d' | median)
    bt=$(tr ' ' '\n' <<<"${bare_ticks[$name]}" | sed '/^$/d' | median)
    awk -v n="$name" -v a="$at" -v b="$bt" 'BEGIN { printf "%-5s  tick to tick: application median %.3f s, Ruffle alone median %.3f s, ratio %.3f\n", n, a, b, a / b }'
done
