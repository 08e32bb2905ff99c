#!/usr/bin/env bash
# The shipped course against the test course: the application launched on the
# lesson course (BUILD_DIR/RhymeRockets.app) and on the test course
# (BUILD_DIR/tests/course/board/RhymeRockets.app), alternately, from exec to
# the main movie's first frame (its request for data/wrapper/swf/Menu.swf,
# which both main movies make at their first frame), on a private virtual
# screen (tests/e2e/env.sh). Prints each pair, both medians and their ratio.
# Target: lesson course / test course <= 1.1.
#
#   bash bench/launch/courses.sh [BUILD_DIR] [PAIRS]     (default: build, 15)
#
# Not run in CI: the figures depend on the machine and its load.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
# shellcheck source=../../tests/e2e/env.sh
source "$project/tests/e2e/env.sh"
# shellcheck source=../../scripts/lib/statistics.sh
source "$project/scripts/lib/statistics.sh"

build=$(realpath "${1:-$project/build}")
pairs=${2:-15}
lessons="$build/RhymeRockets.app/Contents/MacOS/RhymeRockets"
tests="$build/tests/course/board/RhymeRockets.app/Contents/MacOS/RhymeRockets"
first_line=data/wrapper/swf/menu.swf
timeout_s=60
for f in "$lessons" "$tests"; do
    [[ -x $f ]] || { echo "not built: $f (cmake --build $build)" >&2; exit 1; }
done

trap e2e_env_end EXIT
trap 'exit 130' INT TERM
e2e_env_begin || exit 1
e2e_display_start 1280x800 || exit 1
log="$e2e_work/course-launch.log"

# first_frame APP: seconds from the start to the first-frame line, or "?";
# run in $(...), so the process is that subshell's child and stopped by it;
# the application and its web processes are stopped afterwards.
first_frame() {
    local launched started deadline seconds="?"
    : >"$log"
    started=$EPOCHREALTIME
    e2e_spawn launched setsid "$1" >"$log" 2>&1 </dev/null
    deadline=$((SECONDS + timeout_s))
    while ((SECONDS < deadline)); do
        if grep -qF -- "$first_line" "$log"; then
            seconds=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
            break
        fi
        sleep 0.01
    done
    e2e_stop_group "$launched"
    sleep 0.5
    echo "$seconds"
}


echo "launch to the main movie's first frame, $pairs alternating pairs"
printf '%-6s %12s %12s\n' pair "test course" "lessons"
test_times=() lesson_times=()
for ((i = 1; i <= pairs; i++)); do
    t=$(first_frame "$tests")
    l=$(first_frame "$lessons")
    printf '%-6s %12s %12s\n' "$i" "$t" "$l"
    [[ $t != "?" ]] && test_times+=("$t")
    [[ $l != "?" ]] && lesson_times+=("$l")
done
test_median=$(printf '%s\n' "${test_times[@]}" | median)
lesson_median=$(printf '%s\n' "${lesson_times[@]}" | median)
echo "medians: test course $test_median s, lesson course $lesson_median s"
awk -v t="$test_median" -v l="$lesson_median" \
    'BEGIN { if (t > 0) printf "ratio lesson course / test course: %.3f (target <= 1.1)\n", l / t }'
