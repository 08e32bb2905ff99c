#!/usr/bin/env bash
# The course author's quick loop, timed: configure once without the tests and
# benchmarks, then edit the course, rebuild and run. Works on a copy of
# COURSE_DIR (the build never writes into a course folder, and neither does
# this) with a key file of its own, in a fresh build folder.
#
#   bash bench/course/author-loop.sh COURSE_DIR [REPEATS]    (default: 5)
#
# COURSE_DIR is a course folder (GlyphGrove.swf, data/ or glyphgrove.bin,
# LipSync/), such as a build's copy of a course (the test course's movies
# with their lip-sync sources beside them). Prints the median and range of each step over REPEATS runs;
# "run" is the launch to the main movie's first request from the container,
# on a private virtual screen (tests/e2e/env.sh).
# Not run in CI: it builds the application once more.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib/statistics.sh
source "$project/scripts/lib/statistics.sh"
source_course=${1:?usage: author-loop.sh COURSE_DIR [REPEATS]}
repeats=${2:-5}
jobs=${GG_BENCH_JOBS:-8}

work=$(mktemp -d /tmp/gg-author-loop.XXXXXX)
trap 'rm -rf "$work"' EXIT
course=$work/course
cp -r "$source_course" "$course"
# Throw-away key material, from the system's random source.
od -An -tx1 -N32 /dev/urandom | tr -d ' \n' | sed 's/^\(.\{32\}\)/\1\n/' >"$work/course.key"
echo >>"$work/course.key"
build=$work/build

now() { date +%s.%N; }
# seconds STEP COMMAND...: runs COMMAND quietly and appends its time to STEP's list.
declare -A times
seconds() {
    local step=$1 start
    shift
    start=$(now)
    "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; echo "FAIL: $step" >&2; exit 1; }
    times[$step]+="$(echo "$(now) - $start" | bc) "
}
configure() {
    rm -rf "$build"
    cmake -S "$project" -B "$build" -G Ninja -DGG_TESTS=OFF -DGG_BENCH=OFF -DGG_COURSE_DIR="$course" \
        -DGG_CONTENT_KEY_FILE="$work/course.key"
}
rebuild() { cmake --build "$build" --parallel "$jobs"; }
first_file() { find "$course/$1" -type f -name "$2" 2>/dev/null | LC_ALL=C sort | head -n 1; }

# Launch to the first request of a movie from the container, in the log.
run_once() {
    local log=$work/run.log start pid
    start=$(now)
    "$build/RhymeRockets.app/Contents/MacOS/RhymeRockets" 2>"$log" &
    pid=$!
    for _ in $(seq 1 600); do
        if grep -q "/data/wrapper/swf/" "$log"; then
            bc <<<"$(now) - $start"
            kill "$pid"
            wait "$pid" 2>/dev/null || true
            return 0
        fi
        sleep 0.02
    done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    return 1
}
export -f run_once now
export build work

movie=$(first_file data '*')
lip_source=$(first_file LipSync '*.txt')
for ((i = 0; i < repeats; i++)); do
    seconds "configure, fresh build folder" configure
    seconds "first build" rebuild
    seconds "rebuild, nothing changed" rebuild
    if [[ -n $movie ]]; then
        printf 'x' >>"$movie"
        seconds "rebuild, a movie below data/ changed" rebuild
    fi
    if [[ -n $lip_source ]]; then
        echo "1" >>"$lip_source"
        seconds "rebuild, a lip-sync source changed" rebuild
    fi
    printf 'x' >>"$course/GlyphGrove.swf"
    seconds "rebuild, the main movie changed" rebuild
    ran=$(bash "$project/tests/e2e/env.sh" --screen 1280x800 -- bash -c run_once) || { echo "FAIL: run" >&2; exit 1; }
    times["run: launch to the first movie request"]+="$ran "
done

summary() { # the numbers on standard input: median, min, max
    local median min max
    read -r median _ _ min max <<<"$(quantiles)"
    printf '%.2f s (%.2f to %.2f)' "$median" "$min" "$max"
}
echo "author's loop over $repeats runs, -j$jobs, on $(nproc) cores (median, range):"
for step in "configure, fresh build folder" "first build" "rebuild, nothing changed" \
    "rebuild, a movie below data/ changed" "rebuild, a lip-sync source changed" "rebuild, the main movie changed" \
    "run: launch to the first movie request"; do
    [[ -n ${times[$step]:-} ]] || continue
    printf '  %-42s %s\n' "$step" "$(tr ' ' '\n' <<<"${times[$step]}" | grep . | summary)"
done
