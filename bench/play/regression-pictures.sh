#!/usr/bin/env bash
# Ruffle's own visual regression tests played live: each test's movie through
# the application (a copy of the bundle whose main movie is the test's) and
# through Ruffle alone (bare-ruffle-page, the player's own renderer order in a
# bare page of the same web view), each on a private virtual screen of the
# stage's size (tests/e2e/env.sh; full screen shows the stage at 1:1), shot at
# the frame each comparison is of, and set against Flash Player's picture (the
# test's *.expected.png).
#
#   bash bench/play/regression-pictures.sh [-j JOBS] [--paths LIST] [--only REGEX]
#        [--work DIR] [BUILD_DIR] SWFS_DIR
#   bash bench/play/regression-pictures.sh [...] --ruffle-git GIT_DIR [BUILD_DIR]
#
# SWFS_DIR is a Ruffle source tree's tests/tests/swfs; --ruffle-git exports
# that folder from a Ruffle repository (a bare one will do) into the work
# folder first, leaving out blobs the repository lacks. LIST is any of
# chosen (the application under no variables: what it picks on this machine),
# canvas (GG_FLASH_RENDERER=canvas GG_FLASH_COMPOSITING=off), wgpu
# (GG_FLASH_RENDERER=wgpu-webgl GG_FLASH_COMPOSITING=off) and bare (Ruffle
# alone), comma-separated; all four by default. JOBS virtual screens play tests
# at once (default 6). REGEX picks tests by their folder's path.
#
# The tests: every folder with a test.toml that has an image comparison and
# needs no input (no input.json or socket.json). Left out, and counted: a
# comparison the movie's script asks for (fscommand captureImage: the runner
# shoots in the middle of a frame's script, which a live player never shows),
# the variant of a test with subtests at a stage quality other than the web
# player's (high), and a comparison without its expected picture.
#
# The frame: the runner shoots after iteration k (its num_frames or
# num_ticks, or the comparison's trigger), that is (k - 1) frame periods after
# the first frame; the period is the test's tick_rate or the movie's frame
# rate. A live player's first frame is known only to within a few of its
# frames (here: when the player's load() settled, which both programs report
# in their logs), so each program is shot every half period (at least 30 ms
# apart) from window_ms before that moment to window_ms after, and once more
# settle_ms after the test's last frame for a comparison of the last frame
# (a still movie that loads a picture, a font or a video has it by then);
# each program's picture is its shot nearest Flash Player's. The same rule
# for every program, so the figures compare programs, not timing luck.
#
# A pixel is off when its colour is more than 10 % from Flash Player's
# (ImageMagick's fuzz, the other picture benchmark's): Ruffle's tests allow
# most pictures a tolerance of 0 to 5 of 255 per channel, which the
# antialiasing of a live player at high quality against the tests' offscreen
# one exceeds on every edge; a missing filter, a wrong blend mode or gradient
# moves the colour by far more. The movie's fscommand("quit") (8 tests) would
# end the application before its last frame is drawn: both programs play a
# copy in which the command reads "stay", which neither acts on.
#
# Printed: one line per comparison (the share of pixels off for each path,
# the renderer the application logged on the chosen path), then how many
# tests are within target_points of Ruffle alone on the chosen path (every
# comparison of the test) and those that are not, with the load at start and
# end. A test's other files (a picture, a sound or a movie it loads) lie
# beside the main movie in the application's copy; a load the application
# answers from its content container (a movie's, an import's, one with a
# query) finds nothing there, so those few tests read further off in the
# application on every path. The pictures
# (each program's chosen shot, Flash Player's, the difference) stay in WORK
# (default BUILD_DIR/bench-regression). Not run in CI.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
project=$(cd "$here/../.." && pwd)
# shellcheck source=../../tests/e2e/env.sh
source "$project/tests/e2e/env.sh"

fuzz=10%
target_points=1
window_ms=250
settle_ms=2000
ready_timeout_s=45
first_picture_s=5
all_paths=(chosen canvas wgpu bare)

usage() {
    sed -n '9,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

# --- The movie's header -------------------------------------------------------

# swf_body FILE: the file after its 8 bytes of header, uncompressed (zlib's
# stream as gzip's, LZMA's as the lzma format's, each without a trailer).
swf_body() {
    case $(head -c3 "$1") in
        FWS) tail -c +9 "$1" ;;
        CWS) { printf '\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03'; tail -c +11 "$1"; } | gzip -dc 2>/dev/null ;;
        ZWS) { tail -c +13 "$1" | head -c 5; printf '\xff\xff\xff\xff\xff\xff\xff\xff'; tail -c +18 "$1"; } |
            xz -dc --format=lzma 2>/dev/null ;;
        *) return 1 ;;
    esac
}

# swf_frame_period_ms FILE: 1000 / the movie's frame rate (8.8 fixed point,
# after the stage's rectangle, whose first 5 bits give its fields' width).
swf_frame_period_ms() {
    local bytes
    read -r -a bytes < <(swf_body "$1" | head -c 40 | od -An -v -tu1 | tr -s ' \n' '  ')
    local rect_bytes=$(((5 + 4 * (bytes[0] >> 3) + 7) / 8))
    awk -v f="${bytes[rect_bytes]}" -v i="${bytes[rect_bytes + 1]}" \
        'BEGIN { r = i + f / 256; printf "%.3f\n", (r > 0 ? 1000 / r : 1000 / 256) }'
}

# swf_without_quit FILE OUT: FILE as an uncompressed movie whose quit
# command (the AVM1 URL, an AVM1 constant, an AVM2 string) reads "stay";
# fails when FILE has none.
swf_without_quit() {
    local body
    body=$(mktemp)
    swf_body "$1" >"$body"
    if ! LC_ALL=C grep -aqP 'FSCommand:quit|\x00quit\x00|\x04quit' "$body"; then
        rm -f "$body"
        return 1
    fi
    {
        printf 'FWS'
        tail -c +4 "$1" | head -c 5
        perl -0777 -pe 's/FSCommand:quit/FSCommand:stay/g; s/\x00quit\x00/\x00stay\x00/g; s/\x04quit/\x04stay/g' "$body"
    } >"$2"
    rm -f "$body"
}

# --- The tests ------------------------------------------------------------------

# What the runner's options say, per test.toml: the iterations, the tick
# rate, and each comparison as NAME<TAB>TRIGGER<TAB>QUALITY<TAB>FROM (base or
# the subtest's name), subtests inheriting the base's options.
# shellcheck disable=SC2016  # jq's variables
toml_program='
def quality: .player_options.with_renderer.quality // "high";
def comparisons($from; $q): (.image_comparisons // {}) | to_entries[]
    | [.key, (.value.trigger // "last_frame" | tostring), $q, $from];
(quality) as $base_q
| ["iterations", ((.num_frames // .num_ticks // 0) | tostring), ((.tick_rate // "") | tostring)],
  comparisons("base"; $base_q),
  ((.subtests // {}) | to_entries[] | .key as $name | .value
    | comparisons($name; (.player_options.with_renderer.quality // $base_q)))
| @tsv'

# list_tests SWFS_DIR: one line per test that has an image comparison (and
# whose folder matches $only):
#   NAME  STATUS  WxH  PERIOD_MS  ITERATIONS  COMPARISONS
# STATUS is "play" or why the whole test is left out; COMPARISONS is
# NAME@ITERATION or NAME!REASON, comma-separated.
list_tests() {
    local swfs=$1 toml dir name kind a b c iterations period size status have_high
    local comparisons=() rows=() row
    local -A seen=()
    while IFS= read -r toml; do
        dir=${toml%/test.toml}
        name=${dir#"$swfs"/}
        iterations="" period="" comparisons=() rows=() seen=() status=play have_high=0
        mapfile -t rows < <(tomlq -r "$toml_program" "$toml" 2>/dev/null)
        for row in "${rows[@]}"; do
            IFS=$'\t' read -r kind a b c _ <<<"$row"
            [[ $kind != iterations && $b == high ]] && have_high=1
        done
        for row in "${rows[@]}"; do
            IFS=$'\t' read -r kind a b c _ <<<"$row"
            if [[ $kind == iterations ]]; then
                iterations=$a period=$b
                continue
            fi
            [[ -n ${seen[$kind]+set} ]] && continue
            seen[$kind]=1
            if [[ $a == fs_command ]]; then
                comparisons+=("$kind!shot by the movie's script (fscommand captureImage) within a frame")
            elif [[ $b != high && $c != base && $have_high == 1 ]]; then
                comparisons+=("$kind!the $c variant (quality $b); the web player plays at high")
            elif [[ ! -f $dir/$kind.expected.png ]]; then
                comparisons+=("$kind!no expected picture")
            elif [[ $a == last_frame ]]; then
                comparisons+=("$kind@$iterations")
            else
                comparisons+=("$kind@$a")
            fi
        done
        ((${#comparisons[@]})) || continue
        size=""
        for c in "${comparisons[@]}"; do
            [[ $c == *@* ]] && { size=$(identify -format '%wx%h' "$dir/${c%@*}.expected.png" 2>/dev/null); break; }
        done
        if [[ -f $dir/input.json ]]; then
            status="needs input (input.json)"
        elif [[ -f $dir/socket.json ]]; then
            status="needs input (socket.json)"
        elif [[ ! -f $dir/test.swf ]]; then
            status="no test.swf"
        elif [[ -z $size ]]; then
            status="no comparison to play"
        elif ((iterations < 1)); then
            status="no num_frames or num_ticks"
        fi
        if [[ $status == play && -z $period ]]; then
            period=$(swf_frame_period_ms "$dir/test.swf") || status="unreadable test.swf"
        fi
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$status" "${size:--}" "${period:--}" "${iterations:--}" \
            "$(joined , "${comparisons[@]}")"
    done < <(grep -rl --include=test.toml image_comparisons "$swfs" | LC_ALL=C sort | grep -E -- "$only")
}

# joined SEPARATOR WORD...: the words with SEPARATOR between them.
joined() {
    local IFS=$1
    shift
    echo "$*"
}

# --- One test, on a screen of its own -------------------------------------------

# shot_times PERIOD_MS WINDOW_MS ITERATION...: the moments (ms after the first
# frame) to shoot at, one a line.
shot_times() {
    local period=$1 window=$2
    shift 2
    printf '%s\n' "$@" | awk -v p="$period" -v w="$window" '
        { at = ($1 - 1) * p; step = p / 2 < 30 ? 30 : p / 2
          for (j = -int(w / step); j * step <= w; j++) if (at + j * step >= 0) print int(at + j * step + 0.5) }' | sort -n -u
}

launched_pid=""
stop_launched() {
    [[ -n $launched_pid ]] || return 0
    e2e_stop_group "$launched_pid"
    launched_pid=""
}

# micros: the wall clock in microseconds.
micros() { echo "${EPOCHREALTIME/./}"; }

# sleep_until MICROS
sleep_until() {
    local left=$(($1 - $(micros)))
    ((left > 0)) && sleep "$(printf '%d.%06d' $((left / 1000000)) $((left % 1000000)))"
    return 0
}

# is_black XWD WIDTH HEIGHT: the screen in XWD (32 bits a pixel, after its
# header) is black all over, as both pages are before the player draws.
is_black() {
    [[ $(tail -c $(($2 * $3 * 4)) "$1" | tr -d '\0' | head -c 1 | wc -c) == 0 ]]
}

# first_picture READY_MICROS: when the screen first shows more than one
# colour after the player's load settled: the movie's first frame drawn (a
# renderer may clear the stage to its colour long before it draws: wgpu
# compiles its shaders first); READY_MICROS when nothing shows within
# first_picture_s.
first_picture() {
    local ready=$1 width=${size%x*} height=${size#*x} probe="$pictures/probe.xwd" now
    local deadline=$((ready + first_picture_s * 1000000))
    while now=$(micros) && ((now < deadline)); do
        xwd -root -silent >"$probe" 2>/dev/null
        if ! is_black "$probe" "$width" "$height" &&
            [[ $(convert "$probe" -format '%[fx:standard_deviation > 0]' info: 2>/dev/null) == 1 ]]; then
            echo "$now"
            return
        fi
        e2e_alive "$launched_pid" || break
        sleep 0.01
    done
    echo "$ready"
}

# play_path PATH: plays the test's movie on PATH and shoots at each of
# $times (and settled_ms) after its first frame into $pictures/PATH-MS.xwd;
# 1 when the player never reported its load.
play_path() {
    local path=$1 log="$pictures/$1.log" wanted ready line="" t0 deadline t launched
    local command=()
    case $path in
        chosen) command=(env GG_FLASH_VIEW_DEBUG=1 "$app") ;;
        canvas) command=(env GG_FLASH_VIEW_DEBUG=1 GG_FLASH_RENDERER=canvas GG_FLASH_COMPOSITING=off "$app") ;;
        wgpu) command=(env GG_FLASH_VIEW_DEBUG=1 GG_FLASH_RENDERER=wgpu-webgl GG_FLASH_COMPOSITING=off "$app") ;;
        bare) command=(env BARE_RUFFLE_PAGE_DEBUG=1 "$bare" "$player" "$movie" _no_such_request "$test_dir") ;;
    esac
    # Both report the moment their player's load() settled: the
    # application's page asks its view for _bridge/ready, the bare page for _loaded.
    [[ $path == bare ]] && wanted='request /_loaded' || wanted='/_bridge/ready'
    : >"$log"
    launched=$(micros)
    e2e_spawn launched_pid setsid "${command[@]}" > >(e2e_stamp_lines >"$log") 2>&1 </dev/null
    deadline=$((SECONDS + ready_timeout_s))
    while ((SECONDS < deadline)); do
        line=$(grep -F -m1 -- "$wanted" "$log")
        [[ -n $line ]] && { ready=${line%% *}; ready=${ready/./}; break; }
        e2e_alive "$launched_pid" || break
        sleep 0.02
    done
    if [[ -z $line ]]; then
        stop_launched
        return 1
    fi
    t0=$(first_picture "$ready")
    echo "$path: load settled $(((ready - launched) / 1000)) ms, first picture $(((t0 - launched) / 1000)) ms after the launch" >>"$pictures/timing.txt"
    for t in "${times[@]}" "$settled_ms"; do
        sleep_until $((t0 + t * 1000))
        xwd -root -silent >"$pictures/$path-$t.xwd" 2>/dev/null
    done
    stop_launched
    echo "$path: done $((($(micros) - launched) / 1000)) ms after the launch" >>"$pictures/timing.txt"
}

# share_off SHOT [DIFF]: the percentage of pixels more than the fuzz off
# Flash Player's picture ($expected, of $expected_pixels pixels).
share_off() {
    local off
    off=$(compare -metric AE -fuzz "$fuzz" "$1" "$expected" "${2:-null:}" 2>&1 >/dev/null)
    off=${off%% *}
    [[ $off =~ ^[0-9.e+]+$ ]] || { echo "?"; return; }
    awk -v d="$off" -v t="$expected_pixels" 'BEGIN { printf "%.2f\n", 100 * d / t }'
}

# best_shot PATH ITERATION LAST: "PERCENT MS" of the shot nearest Flash
# Player's picture among those of the comparison's window (and the settled
# one when LAST). Shots alike are compared once ($shot_sums: file -> sum).
best_shot() {
    local path=$1 iteration=$2 last=$3 at t share best="" best_t="" file sum
    local -A share_of=()
    at=$(awk -v k="$iteration" -v p="$period" 'BEGIN { printf "%d", (k - 1) * p }')
    for t in "${times[@]}" "$settled_ms"; do
        if [[ $t == "$settled_ms" ]]; then
            [[ $last == 1 ]] || continue
        elif ((t < at - window_ms || t > at + window_ms)); then
            continue
        fi
        file="$pictures/$path-$t.xwd"
        [[ -s $file ]] || continue
        sum=${shot_sums[$file]:-$file}
        [[ -n ${share_of[$sum]+set} ]] || share_of[$sum]=$(share_off "$file")
        share=${share_of[$sum]}
        [[ $share == "?" ]] && continue
        if [[ -z $best ]] || awk -v a="$share" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$share best_t=$t
        fi
    done
    echo "${best:-?} ${best_t:-?}"
}

play_test_main() {
    local name status iterations comparisons
    IFS=$'\t' read -r name status size period iterations comparisons <<<"$1"
    test_id=${name//\//+}
    test_dir="$swfs/$name"
    pictures="$work/pictures/$test_id"
    rm -rf "$pictures"
    mkdir -p "$pictures"
    local copy="$work/copies/$test_id/RhymeRockets.app"
    trap 'stop_launched; e2e_env_end; rm -rf "$work/copies/$test_id"' EXIT
    trap 'exit 130' INT TERM

    movie="$pictures/movie.swf"
    swf_without_quit "$test_dir/test.swf" "$movie" || cp "$test_dir/test.swf" "$movie"
    # The application's copy: the test's movie as its main movie, and the
    # test's other files beside it, where the movie's relative URLs lead.
    mkdir -p "${copy%/*}"
    cp -al "$bundle" "$copy"
    rm -f "$copy/Contents/Resources/GlyphGrove.swf"
    cp "$movie" "$copy/Contents/Resources/GlyphGrove.swf"
    cp -rn "$test_dir"/. "$copy/Contents/Resources/" 2>/dev/null
    app="$copy/Contents/MacOS/RhymeRockets"

    local c entries=() iterations_shot=()
    IFS=, read -r -a entries <<<"$comparisons"
    for c in "${entries[@]}"; do
        [[ $c == *@* ]] && iterations_shot+=("${c#*@}")
    done
    mapfile -t times < <(shot_times "$period" "$window_ms" "${iterations_shot[@]}")
    local last_ms
    last_ms=$(awk -v k="$iterations" -v p="$period" 'BEGIN { printf "%d", (k - 1) * p }')
    settled_ms=$((last_ms + settle_ms))
    ((settled_ms <= times[${#times[@]} - 1])) && settled_ms=$((times[${#times[@]} - 1] + settle_ms))

    e2e_env_begin >/dev/null 2>&1 || { echo "$name: no test environment" >&2; exit 1; }
    e2e_display_start "$size" 2>/dev/null || { echo "$name: no $size screen" >&2; exit 1; }

    local path
    played=()
    failed=()
    for path in "${paths[@]}"; do
        play_path "$path" || failed[$path]=1
        played+=("$path")
    done
    # Shots alike are compared once.
    local sum file
    shot_sums=()
    while read -r sum file; do shot_sums[$file]=$sum; done < <(md5sum "$pictures"/*.xwd 2>/dev/null)
    renderer=$(grep -o -m1 'Flash view: renderer.*' "$pictures/chosen.log" 2>/dev/null)
    renderer=${renderer#Flash view: renderer }

    local result="$work/results/$test_id.txt"
    : >"$result"
    for c in "${entries[@]}"; do
        [[ $c == *@* ]] || continue
        record_comparison "${c%@*}" "${c#*@}" "$name$( ((${#entries[@]} > 1)) && echo ":${c%@*}")" >>"$result"
    done
    rm -f "$pictures"/*.xwd
}

# record_comparison PICTURE ITERATION LABEL: the comparison's line (LABEL and
# each path's share of pixels off), keeping each path's picture and its
# difference from Flash Player's.
record_comparison() {
    local picture_name=$1 iteration=$2 label=$3 path value shot kept
    expected="$test_dir/$picture_name.expected.png"
    expected_pixels=$(identify -format '%[fx:w*h]' "$expected" 2>/dev/null)
    cp "$expected" "$pictures/$picture_name.flash.png"
    local -A figure=()
    for path in "${all_paths[@]}"; do figure[$path]="-"; done
    for path in "${played[@]}"; do
        if [[ -n ${failed[$path]+set} ]]; then
            figure[$path]="fail"
            continue
        fi
        read -r value shot < <(best_shot "$path" "$iteration" "$([[ $iteration == "$iterations" ]] && echo 1 || echo 0)")
        figure[$path]=$value
        [[ $shot == "?" ]] && continue
        kept="$pictures/$picture_name.$path"
        convert "$pictures/$path-$shot.xwd" "$kept.png" 2>/dev/null
        share_off "$kept.png" "$kept.diff.png" >/dev/null
        echo "$shot ms after the first picture" >"$kept.shot"
    done
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$label" "${figure[chosen]}" "${figure[canvas]}" "${figure[wgpu]}" \
        "${figure[bare]}" "${renderer:--}"
}

# --- The whole set ----------------------------------------------------------------

# report RESULTS_FILE: the lines, then the summary. A test is within on a
# path when each of its comparisons is at most target_points further off
# Flash Player's picture than Ruffle alone; not compared when a program
# never reported its load (a start that trapped: "fail").
report() {
    awk -F'\t' -v target="$target_points" -v played="${paths[*]}" '
        function num(v) { return v ~ /^[0-9.]+$/ }
        BEGIN { split("chosen canvas wgpu", path, " "); column["chosen"] = 2; column["canvas"] = 3; column["wgpu"] = 4 }
        {
            printf "%-72s %7s %7s %7s %7s  %s\n", $1, $2, $3, $4, $5, $6
            test = $1; sub(/:.*/, "", test)
            if (!(test in seen)) { seen[test] = 1; names[++n] = test }
            for (p = 1; p <= 3; p++) {
                v = $(column[path[p]])
                if (!num(v) || !num($5)) unplayed[path[p], test] = 1
                else if (v - $5 > target) { off[path[p], test] = 1; worst[path[p], test] = worst[path[p], test] "  " $1 " " v " vs " $5 }
            }
        }
        END {
            printf "\n%d tests played; within %s point of Ruffle alone:\n", n, target
            for (p = 1; p <= 3; p++) {
                if (index(" " played " ", " " path[p] " ") == 0 || index(" " played " ", " bare ") == 0) continue
                within = offs = nots = 0
                for (i = 1; i <= n; i++) {
                    if ((path[p], names[i]) in off) offs++
                    else if ((path[p], names[i]) in unplayed) nots++
                    else within++
                }
                printf "  %-7s %d within, %d not, %d not compared\n", path[p], within, offs, nots
            }
            for (p = 1; p <= 3; p++) {
                if (path[p] == "canvas") continue
                header = 0
                for (i = 1; i <= n; i++) if ((path[p], names[i]) in off) {
                    if (!header++) printf "not within on the %s path (comparison, %s %% vs Ruffle alone %%):\n", path[p], path[p]
                    print worst[path[p], names[i]]
                }
            }
            header = 0
            for (i = 1; i <= n; i++) if (("chosen", names[i]) in unplayed && !(("chosen", names[i]) in off)) {
                if (!header++) print "not compared on the chosen path (a program never reported its load):"
                print "  " names[i]
            }
        }' "$1"
}

main() {
    local jobs=6 git_dir="" path_list
    only=.
    path_list=$(IFS=,; echo "${all_paths[*]}")
    work=""
    while (($#)); do
        case $1 in
            -j) jobs=$2; shift 2 ;;
            -j*) jobs=${1#-j}; shift ;;
            --paths) path_list=$2; shift 2 ;;
            --only) only=$2; shift 2 ;;
            --work) work=$2; shift 2 ;;
            --ruffle-git) git_dir=$2; shift 2 ;;
            -h | --help) usage ;;
            -*) usage ;;
            *) break ;;
        esac
    done
    if [[ -n $git_dir ]]; then
        (($# <= 1)) || usage
        build=${1:-$project/build}
    else
        case $# in
            1) build=$project/build swfs=$1 ;;
            2) build=$1 swfs=$2 ;;
            *) usage ;;
        esac
    fi
    build=$(realpath "$build")
    [[ $jobs =~ ^[1-9][0-9]*$ ]] || usage
    IFS=, read -r -a paths <<<"$path_list"
    for path in "${paths[@]}"; do
        [[ " ${all_paths[*]} " == *" $path "* ]] || usage
    done
    bundle="$build/RhymeRockets.app"
    bare="$build/bench/launch/bare-ruffle-page"
    player="$bundle/Contents/PlugIns/Flash Player11.plugin"
    for f in "$bundle/Contents/MacOS/RhymeRockets" "$bare"; do
        [[ -x $f ]] || { echo "not built: $f (cmake --build $build)" >&2; exit 1; }
    done
    for tool in tomlq xwd compare perl xz; do
        command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/install-deps.sh)" >&2; exit 1; }
    done
    work=$(realpath -m "${work:-$build/bench-regression}")
    mkdir -p "$work"
    if [[ -n $git_dir ]]; then
        export_swfs "$git_dir" "$work/ruffle" || exit 1
        swfs="$work/ruffle/tests/tests/swfs"
    fi
    swfs=$(realpath "$swfs")
    [[ -d $swfs ]] || { echo "no such folder: $swfs" >&2; exit 1; }
    rm -rf "$work/results" "$work/copies"
    mkdir -p "$work/results" "$work/pictures"

    local load
    read -r load _ </proc/loadavg
    echo "load at start: $load; $jobs screens; paths: ${paths[*]}; fuzz $fuzz"
    list_tests "$swfs" >"$work/tests.tsv"
    summarise_set "$work/tests.tsv"

    export work swfs bundle bare player
    local started=$SECONDS
    awk -F'\t' '$2 == "play"' "$work/tests.tsv" |
        RP_PATHS="$path_list" xargs -d '\n' -P "$jobs" -n 1 bash "${BASH_SOURCE[0]}" --play-test
    local name
    while IFS=$'\t' read -r name _; do
        cat "$work/results/${name//\//+}.txt" 2>/dev/null
    done < <(awk -F'\t' '$2 == "play"' "$work/tests.tsv") >"$work/results.tsv"
    echo
    printf '%-72s %7s %7s %7s %7s  %s\n' "test[:picture]  (% of pixels off)" chosen canvas wgpu alone "renderer (chosen)"
    report "$work/results.tsv"
    read -r load _ </proc/loadavg
    echo "load at end: $load; $(((SECONDS - started) / 60)) min; pictures in $work/pictures"
}

# summarise_set TESTS_TSV: how many tests and comparisons are played, and what is left out and why.
summarise_set() {
    awk -F'\t' '
        { n++; k = split($6, c, ",")
          for (i = 1; i <= k; i++) if (c[i] ~ /!/) { sub(/^[^!]*!/, "", c[i]); skipped[c[i]]++ } else if ($2 == "play") shots++
          if ($2 != "play") out[$2]++; else play++ }
        END {
            printf "%d tests with an image comparison: %d played (%d comparisons)\n", n, play, shots
            for (r in out) printf "  left out, %d tests: %s\n", out[r], r
            for (r in skipped) printf "  left out, %d comparisons: %s\n", skipped[r], r
        }' "$1"
}

# export_swfs GIT_DIR DEST: the repository's tests/tests/swfs at HEAD into DEST,
# without the blobs it does not hold (a partial mirror's).
export_swfs() {
    local git_dir=$1 dest=$2 missing=()
    mapfile -t missing < <(git -C "$git_dir" ls-tree -r HEAD tests/tests/swfs | awk '{ print $3 }' |
        git -C "$git_dir" cat-file --batch-check 2>/dev/null | awk '$NF == "missing" { print $1 }')
    local excludes=() hash path
    if ((${#missing[@]})); then
        while read -r _ _ hash path; do
            [[ " ${missing[*]} " == *" $hash "* ]] && excludes+=(":(exclude)$path")
        done < <(git -C "$git_dir" ls-tree -r HEAD tests/tests/swfs)
        echo "left out of the export, not in the repository: ${#excludes[@]} files" >&2
    fi
    rm -rf "$dest"
    mkdir -p "$dest"
    # git still names the excluded blobs it cannot read; the archive is whole.
    git -C "$git_dir" archive HEAD -- tests/tests/swfs "${excludes[@]}" 2>/dev/null | tar -x -C "$dest"
}

if [[ ${1:-} == --play-test ]]; then
    IFS=, read -r -a paths <<<"${RP_PATHS:-chosen,canvas,wgpu,bare}"
    declare -A failed=() shot_sums=()
    play_test_main "$2"
    read -r name _ <<<"$2"
    echo "played: $name" >&2
    exit 0
fi
main "$@"
