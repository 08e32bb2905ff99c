#!/usr/bin/env bash
# The dynamic loader's share of a launch: the application as built (audio
# layer opened on first use) against the same executable with the audio
# module preloaded, which is what linking the layer in costs at exec.
# Alternating pairs, medians and their ratio; no display is needed (the
# loader's work is done before main).
#   bash bench/launch/loader-cost.sh [BUNDLE] [PAIRS]
set -euo pipefail
bundle=${1:-build/RhymeRockets.app}
pairs=${2:-21}
exe="$bundle/Contents/MacOS/RhymeRockets"
module="$(cd "$bundle/Contents/Frameworks" && pwd)/libRhymeRocketsAudio.so"
# shellcheck source=../../scripts/lib/statistics.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/statistics.sh"

stats() { # cycles objects relocations
    env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=statistics "$@" 2>&1 >/dev/null | awk '
        /total startup time in dynamic loader/ && !c { c = $(NF-1) }
        /final number of relocations:/ { r = $NF }
        END { print c, r }'
}
wall_ms() { # exec to exit without a display: the loader, constructors, gtk_init_check
    local begin end
    begin=$(date +%s%N)
    env -u DISPLAY -u WAYLAND_DISPLAY "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - begin) / 1000))
}
objects() { env -u DISPLAY LD_TRACE_LOADED_OBJECTS=1 "$@" | wc -l; }

lazy=() eager=() lazy_wall=() eager_wall=()
for ((i = 0; i < pairs; i++)); do
    read -r c _ < <(stats "$exe"); lazy+=("$c")
    read -r c _ < <(LD_PRELOAD="$module" stats "$exe"); eager+=("$c")
    lazy_wall+=("$(wall_ms "$exe")")
    eager_wall+=("$(LD_PRELOAD="$module" wall_ms "$exe")")
done
read -r _ lazy_relocations < <(stats "$exe")
read -r _ eager_relocations < <(LD_PRELOAD="$module" stats "$exe")
lm=$(printf '%s\n' "${lazy[@]}" | median) em=$(printf '%s\n' "${eager[@]}" | median)
printf '%-28s %14s %14s %8s\n' "" "on first use" "at exec" "ratio"
printf '%-28s %14s %14s %8.2f\n' "loader cycles (median of $pairs)" "$lm" "$em" "$(awk -v a="$em" -v b="$lm" 'BEGIN { print a / b }')"
lw=$(printf '%s\n' "${lazy_wall[@]}" | median) ew=$(printf '%s\n' "${eager_wall[@]}" | median)
printf '%-28s %14s %14s %8.2f\n' "exec to exit, us (median)" "$lw" "$ew" "$(awk -v a="$ew" -v b="$lw" 'BEGIN { print a / b }')"
printf '%-28s %14s %14s\n' "relocations" "$lazy_relocations" "$eager_relocations"
printf '%-28s %14s %14s\n' "shared objects" "$(objects "$exe")" "$(LD_PRELOAD="$module" objects "$exe")"
printf 'load: %s\n' "$(uptime | sed 's/.*load average: //')"
