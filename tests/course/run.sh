#!/bin/bash
# A course folder of the user's own, laid out by the build's course rules:
# usage: run.sh GLYPHGROVE_PACK GLYPHGROVE_LIPSYNC
# Two small courses are built in turn into one build tree; each time the
# bundle's Resources must hold exactly that course, and neither course folder
# may change.
set -euo pipefail
pack=$1
lipsync=$2
here=$(cd "$(dirname "$0")" && pwd)
modules=$(cd "$here/../../cmake" && pwd)
work=$(mktemp -d /tmp/gg-course-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
generator=Ninja

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check_same() { cmp -s "$1" "$2" || fail "$3: $1 differs from $2"; }
listing() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' '); }
expect_listing() { [ "$(listing "$1")" = "$2" ] || fail "$3: $1 holds '$(listing "$1")', expected '$2'"; }
# Every file's path, size, mode and modification time.
snapshot() { (cd "$1" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort); }

configure() {
    cmake -S "$here/project" -B "$build" -G "$generator" -DGG_MODULE_DIR="$modules" -DGG_PACK_TOOL="$pack" \
        -DGG_LIPSYNC_TOOL="$lipsync" -DRESOURCES="$resources" -DGG_COURSE_DIR="$1" >"$work/configure.log" 2>&1
}
build() { cmake --build "$build" >"$work/build.log" 2>&1; }

# Both generators: one decides by the commands it ran, the other by time
# stamps alone.
switch_courses() {
    generator=$1
    local root=$work/$2
    resources=$root/bundle/Contents/Resources
    build=$root/build
    mkdir -p "$root"
    # Course A: a ready container, a ready .LIP and a .LIP source.
    a=$root/course-a
    mkdir -p "$a/LipSync" "$root/a-movies/data/wrapper/swf"
    printf 'main movie A' >"$a/GlyphGrove.swf"
    printf 'menu of A' >"$root/a-movies/data/wrapper/swf/Menu.swf"
    "$pack" build "$root/a-movies" "$a/glyphgrove.bin" >/dev/null
    printf '1 2 3\n' >"$root/ready.txt"
    "$lipsync" "$root/ready.txt" "$a/LipSync/ready.LIP"
    printf '# made by the build\n4 5 6 7\n' >"$a/LipSync/made.txt"

    # Course B: movies to pack and one .LIP source.
    b=$root/course-b
    mkdir -p "$b/LipSync" "$b/data/wrapper/swf/songs"
    printf 'main movie B' >"$b/GlyphGrove.swf"
    printf 'menu of B' >"$b/data/wrapper/swf/Menu.swf"
    printf 'song of B' >"$b/data/wrapper/swf/songs/Song.swf"
    printf '9 8\n' >"$b/LipSync/only.txt"

    before_a=$(snapshot "$a")
    before_b=$(snapshot "$b")

    menu_url=file:///x/data/wrapper/swf/Menu.swf
    served() { "$pack" cat "$resources/glyphgrove.bin" "$1"; }

    if ! { configure "$a" && build; }; then
        cat "$work"/*.log >&2
        fail "course A does not build"
    fi
    check_same "$resources/GlyphGrove.swf" "$a/GlyphGrove.swf" "A"
    check_same "$resources/glyphgrove.bin" "$a/glyphgrove.bin" "A"
    expect_listing "$resources/LipSync" "./made.LIP ./ready.LIP " "A"
    check_same "$resources/LipSync/ready.LIP" "$a/LipSync/ready.LIP" "A"
    "$lipsync" "$a/LipSync/made.txt" "$root/made.LIP"
    check_same "$resources/LipSync/made.LIP" "$root/made.LIP" "A"

    if ! { configure "$b" && build; }; then
        cat "$work"/*.log >&2
        fail "course B does not build"
    fi
    check_same "$resources/GlyphGrove.swf" "$b/GlyphGrove.swf" "B"
    [ "$(served "$menu_url")" = "menu of B" ] || fail "B: Menu.swf is not B's"
    [ "$(served file:///x/data/wrapper/swf/songs/Song.swf)" = "song of B" ] || fail "B: Song.swf is not B's"
    expect_listing "$resources/LipSync" "./only.LIP " "B"
    # verify reads a course folder as the build packs it: had the main movie
    # or LipSync/ gone into the container, their entries would have no file.
    "$pack" verify "$resources/glyphgrove.bin" "$b" >/dev/null || fail "B: the container does not hold exactly data/ of the course"
    "$pack" verify "$resources/glyphgrove.bin" >/dev/null || fail "B: the container does not verify"

    # A movie changed in the course is packed again; a source gone takes its .LIP along.
    # The course's own edits below: each build in between must leave it as it was.
    b_unchanged() { [ "$(snapshot "$b")" = "$before_b" ] || fail "course B's folder changed: $1"; }
    b_unchanged "first build"
    printf 'new menu of B' >"$b/data/wrapper/swf/Menu.swf"
    rm "$b/LipSync/only.txt"
    before_b=$(snapshot "$b")
    build || { cat "$work/build.log" >&2; fail "B after changes does not build"; }
    [ "$(served "$menu_url")" = "new menu of B" ] || fail "B: the changed Menu.swf was not packed again"
    expect_listing "$resources/LipSync" "" "B without lip-sync sources"
    # A container put beside data/ is noticed without configuring by hand.
    b_unchanged "rebuild"
    cp "$a/glyphgrove.bin" "$b/"
    before_b=$(snapshot "$b")
    build && fail "B with both a container and data/ builds"
    grep -q "keep one of them" "$work/build.log" || fail "B with both: no reason given"
    b_unchanged "refused build"
    rm "$b/glyphgrove.bin"
    before_b=$(snapshot "$b")
    build || { cat "$work/build.log" >&2; fail "B without the container again does not build"; }

    # Back to A, whose files are all older than what B left.
    if ! { configure "$a" && build; }; then
        cat "$work"/*.log >&2
        fail "course A again does not build"
    fi
    check_same "$resources/GlyphGrove.swf" "$a/GlyphGrove.swf" "A again"
    check_same "$resources/glyphgrove.bin" "$a/glyphgrove.bin" "A again"
    expect_listing "$resources/LipSync" "./made.LIP ./ready.LIP " "A again"

    # A course with only its main movie leaves no container behind.
    c=$root/course-c
    mkdir -p "$c"
    printf 'main movie C' >"$c/GlyphGrove.swf"
    if ! { configure "$c" && build; }; then
        cat "$work"/*.log >&2
        fail "course C does not build"
    fi
    expect_listing "$resources" "./GlyphGrove.swf " "C"

    [ "$(snapshot "$a")" = "$before_a" ] || fail "course A's folder changed"
    [ "$(snapshot "$b")" = "$before_b" ] || fail "course B's folder changed"

}
switch_courses Ninja ninja
switch_courses "Unix Makefiles" make
a=$work/ninja/course-a
b=$work/ninja/course-b
generator=Ninja
resources=$work/refused/bundle/Contents/Resources
build=$work/refused/build

# Courses the rules refuse, each with the reason in the output.
refused() { # name, course folder, expected words; configure or build must fail
    local name=$1 folder=$2 words=$3
    rm -rf "$build"
    if configure "$folder" && build; then
        fail "$name: accepted"
    elif ! grep -q -- "$words" "$work/configure.log" "$work/build.log" 2>/dev/null; then
        fail "$name: no '$words' in the output"; cat "$work"/*.log >&2
    fi
}
both=$work/both
cp -r "$b" "$both"
cp "$a/glyphgrove.bin" "$both/"
refused "container and movies" "$both" "keep one of them"
twice=$work/twice
cp -r "$a" "$twice"
printf '1\n' >"$twice/LipSync/ready.txt"
refused "a .LIP and its source" "$twice" "both ready.LIP and its source"
nomain=$work/nomain
mkdir -p "$nomain/data"
refused "no main movie" "$nomain" "holds no main movie"
refused "relative path" "course-a" "must be an absolute path"
wrongkey=$work/wrongkey
mkdir -p "$wrongkey"
cp "$a/GlyphGrove.swf" "$wrongkey/"
"$pack" --key ffeeddccbbaa99887766554433221100 build "$work/ninja/a-movies" "$wrongkey/glyphgrove.bin" >/dev/null
refused "container of another key" "$wrongkey" "wrong key or IV"
badcodes=$work/badcodes
mkdir -p "$badcodes/LipSync"
cp "$a/GlyphGrove.swf" "$badcodes/"
printf '1 two\n' >"$badcodes/LipSync/bad.txt"
refused "lip-sync source that is not codes" "$badcodes" "bad.txt"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "course rules: all checks passed"
