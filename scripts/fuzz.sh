#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer +
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for a bounded time.
#   GG_FUZZ_SECONDS   seconds per harness (default 60)
# Seeds come from fuzz/seeds/<harness>/ when that folder exists; the corpus
# grows in build-fuzz/corpus/<harness>/. A crash fails the script and leaves
# its reproducer in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${GG_FUZZ_SECONDS:-60}
build="build-fuzz"

options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    -DGG_FUZZ=ON -DGG_SANITIZE=ON -DGG_DESKTOP=OFF -DGG_TESTS=OFF -DGG_BENCH=OFF)
[[ ${CI:-} == true ]] && options+=(-DGG_WERROR=ON)
cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build" --parallel "$(nproc)"

mapfile -t harnesses < <(find "$build/fuzz" -maxdepth 1 -type f -name '*Fuzzer' -perm -u+x -printf '%f\n' | sort)
if ((${#harnesses[@]} == 0)); then
    echo "fuzz.sh: no harnesses built" >&2
    exit 1
fi
mkdir -p "$build/artifacts"
for harness in "${harnesses[@]}"; do
    corpus="$build/corpus/$harness"
    mkdir -p "$corpus"
    seeds=()
    [[ -d fuzz/seeds/$harness ]] && seeds=("fuzz/seeds/$harness")
    echo "== $harness: ${seconds}s"
    "$build/fuzz/$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$harness-" -print_final_stats=1 "$corpus" "${seeds[@]}"
done
