#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ ${1:-} == --sanitize ]]; then
    build="build-asan"
    options=(-DCMAKE_BUILD_TYPE=Debug -DGG_SANITIZE=ON -DGG_BENCH=OFF)
fi
[[ ${CI:-} == true ]] && options+=(-DGG_WERROR=ON)

cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build" --parallel "$(nproc)"

# A private PulseAudio server for the audio tests (PULSE_SERVER points at it),
# stopped by its PID however this script ends.
pulse_dir=$(mktemp -d /tmp/gg-pulse.XXXXXX)
trap 'bash scripts/pulse-test-daemon.sh stop "$pulse_dir" || true; rm -rf "$pulse_dir"' EXIT
eval "$(bash scripts/pulse-test-daemon.sh start "$pulse_dir")"

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
