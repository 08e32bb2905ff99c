#!/usr/bin/env bash
# Whether the rendering paths draw the same picture: screenshots of the whole
# (full-screen) window, after the movie has settled, of each path against the
# reference path (the player's own renderer order under the web engine's GL
# compositing), on a private virtual screen (tests/e2e/env.sh; software GL).
#
#   bash bench/play/fidelity.sh [BUILD_DIR]
#
# The movies: the demo's main movie (its menu), still.swf, and effects.swf
# (filters, blend modes, a mask: bench/play/PlayMovies.cpp). wgpu-off is the
# faithful renderer as software GL draws it (one sample a pixel: Multisampling.h),
# wgpu-off-4x the same with the player's own four samples. A pixel differs
# when its colour is more than 10 % away (the renderer test's fuzz); the
# renderer test's limit is 3 % of the pixels. The pictures are kept in
# BUILD_DIR/bench-fidelity. Not run in CI.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
# shellcheck source=../../tests/e2e/env.sh
source "$project/tests/e2e/env.sh"

build=$(realpath "${1:-$project/build}")
bundle="$build/RhymeRockets.app"
generate="$build/bench/play/play-movies"
settle_s=8
limit=0.03
for f in "$bundle/Contents/MacOS/RhymeRockets" "$generate"; do
    [[ -x $f ]] || { echo "not built: $f (cmake --build $build)" >&2; exit 1; }
done
work="$build/bench-fidelity"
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
e2e_display_start 1280x800 || exit 1
"$generate" "$work/movies" || exit 1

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

# shot MOVIE NAME VAR=VALUE...: the screen once MOVIE has played settle_s under those variables.
shot() {
    local movie=$1 name=$2
    shift 2
    e2e_spawn launched_pid env "$@" setsid "$(app_for "$movie")" >"$work/$movie-$name.log" 2>&1 </dev/null
    sleep "$settle_s"
    import -window root "$work/$movie-$name.png" 2>/dev/null
    stop_launched
}

reference=(GG_FLASH_RENDERER=default GG_FLASH_COMPOSITING=on)
declare -A paths=(
    [chosen]=""
    [canvas-off]="GG_FLASH_RENDERER=canvas GG_FLASH_COMPOSITING=off"
    [canvas-on]="GG_FLASH_RENDERER=canvas GG_FLASH_COMPOSITING=on"
    [webgl-on]="GG_FLASH_RENDERER=webgl GG_FLASH_COMPOSITING=on"
    [webgl-off]="GG_FLASH_RENDERER=webgl GG_FLASH_COMPOSITING=off"
    [wgpu-off]="GG_FLASH_RENDERER=wgpu-webgl GG_FLASH_COMPOSITING=off"
    [wgpu-off-4x]="GG_FLASH_RENDERER=wgpu-webgl GG_FLASH_COMPOSITING=off GG_FLASH_MULTISAMPLING=on"
)
read -r load _ </proc/loadavg
echo "pixels that differ from the reference path (${reference[*]}), limit $(awk -v l="$limit" 'BEGIN { print l * 100 }') %; load $load"
for movie in menu still effects; do
    shot "$movie" reference "${reference[@]}"
    for name in chosen canvas-off canvas-on webgl-on webgl-off wgpu-off wgpu-off-4x; do
        read -r -a vars <<<"${paths[$name]}"
        shot "$movie" "$name" "${vars[@]}"
        differing=$(compare -metric AE -fuzz 10% "$work/$movie-$name.png" "$work/$movie-reference.png" \
            "$work/$movie-$name-diff.png" 2>&1 >/dev/null) || true
        differing=${differing%% *}
        total=$(convert "$work/$movie-reference.png" -format '%[fx:w*h]' info: 2>/dev/null)
        path=$(grep -o 'Flash view: renderer.*' "$work/$movie-$name.log" | head -1)
        awk -v m="$movie" -v n="$name" -v d="$differing" -v t="$total" -v l="$limit" -v p="${path#Flash view: }" \
            'BEGIN { printf "%-8s %-11s %7d of %d (%.2f %%) %s  [%s]\n", m, n, d, t, 100 * d / t, d / t <= l ? "same" : "DIFFERS", p }'
    done
done
