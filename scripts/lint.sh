#!/usr/bin/env bash
# The lint checks; CI fails on a new finding.
#   clang-format  every C++ source follows .clang-format
#   ShellCheck  the scripts, the end-to-end, install and course tests, the
#               launch benchmarks
#   ESLint      the player page's modules, with their folder's .eslintrc.json
#   clang-tidy  what ships (the application, the tools, the SWF writer) and
#               what tests it (tests, benchmarks, the demo course), with
#               .clang-tidy's checks, on the compile commands of an existing build
#   scripts/lint.sh [build]   (default build/, as scripts/test.sh makes it)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
status=0

echo "shellcheck"
shellcheck -x scripts/*.sh scripts/lib/*.sh tests/e2e/env.sh tests/e2e/run.sh tests/install/*.sh tests/course/*.sh bench/launch/*.sh bench/course/*.sh bench/play/*.sh \
    || status=1
# The libraries and scenarios share globals through the drivers that source
# them all (tests/e2e/run.sh, and wayland.sh, which also reads them): set in
# one file and read in another is their design.
shellcheck -x -e SC2034,SC2154 tests/e2e/processes-test.sh tests/e2e/wayland.sh tests/e2e/lib/*.sh tests/e2e/scenarios/*.sh || status=1

echo "eslint"
# Debian's ESLint finds its modules on Debian's Node.js path, which a Node.js
# installed otherwise does not search.
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} eslint --max-warnings 0 platform/linux/flashview/host/ || status=1

echo "clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror || status=1

if [[ ! -f $build/compile_commands.json ]]; then
    echo "clang-tidy: no $build/compile_commands.json (build first)" >&2
    exit 1
fi
echo "clang-tidy"
started=$SECONDS
git ls-files '*.cpp' | grep -E '^(app|content|bridge|recording|platform|tools|swfgen|tests|bench|demo)/' \
    | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null >"$build/clang-tidy.log" || status=1
if grep -q 'warning:\|error:' "$build/clang-tidy.log"; then
    cat "$build/clang-tidy.log"
    status=1
fi
echo "clang-tidy: $((SECONDS - started)) s"
exit $status
