#!/bin/bash
# The content key material at configure time: GG_CONTENT_KEY_FILE read in the
# container tool's key-file format, malformed files refused with a reason and
# without their digits, and a course of one's own on the demo key warned about.
#   key-file.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
modules=$(cd "$here/../../cmake" && pwd)
work=$(mktemp -d /tmp/gg-key-file-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

build=$work/build
log=$work/configure.log
header=$build/generated/ContentKeyMaterial.h
configure() { # fresh each time; arguments: -D settings
    rm -rf "$build"
    cmake -S "$here/keymaterial" -B "$build" -DGG_MODULE_DIR="$modules" "$@" >"$log" 2>&1
}
# Whether the log says WORDS (CMake wraps its messages).
said() { tr -s ' \n' ' ' <"$log" | grep -qF -- "$1"; }
# The 16 bytes of HEX as the header writes them.
as_bytes() { echo "$1" | sed 's/../0x&, /g; s/, $//' | tr 'A-F' 'a-f'; }
expect_key() { # key hex, IV hex, case
    grep -qF "kKey[16] = { $(as_bytes "$1") }" "$header" || fail "$3: the key is not the file's: $(cat "$header")"
    grep -qF "kIV[16] = { $(as_bytes "$2") }" "$header" || fail "$3: the IV is not the file's"
}

key=a1b2c3d4e5f60718293a4b5c6d7e8f90
iv=0f1e2d3c4b5a69788796a5b4c3d2e1f0
course=$work/course
mkdir -p "$course"

# A key file as the tool takes it: blank lines, blanks, CR LF and capitals are fine.
printf '\n  %s \r\n\n\t%s\r\n' "$(echo $key | tr a-f A-F)" "$iv" >"$work/course.key"
if configure -DGG_CONTENT_KEY_FILE="$work/course.key" -DGG_COURSE_DIR="$course"; then
    expect_key "$key" "$iv" "key file"
    grep -q "demo key" "$log" && fail "own key: warned about the demo key"
    grep -qi "$key" "$build/CMakeCache.txt" && fail "key file: its digits went into the cache"
    # A changed key file configures again at the next build.
    printf '%s\n%s\n' "$iv" "$key" >"$work/course.key"
    cmake --build "$build" >"$log" 2>&1 || fail "key file changed: the build fails"
    expect_key "$iv" "$key" "changed key file"
else
    fail "a good key file is refused: $(cat "$log")"
fi

# Malformed files: refused, with what is wrong, never with the digits.
secret=$key
cases=(
    "missing|-|not a readable file"
    "empty||found 0"
    "key only|$secret|found 1"
    "three lines|$secret\n$secret\n$secret|found 3"
    "short key|${secret:1}\n$secret|the key is not 32 hex digits"
    "bad IV|$secret\n${secret:0:31}x|the IV is not 32 hex digits"
    "both on one line|$secret $secret\n$secret|the key is not"
    "semicolons|${secret:0:16};${secret:16}\n$secret|the key is not"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name text words <<<"$entry"
    file=$work/$name.key
    [[ $text == - ]] || printf '%b\n' "$text" >"$file"
    if configure -DGG_CONTENT_KEY_FILE="$file"; then
        fail "$name: accepted"
    else
        said "$words" || fail "$name: no '$words' in: $(cat "$log")"
        said "$file" || fail "$name: the file is not named"
        grep -qiF -- "${secret:2:8}" "$log" && fail "$name: the digits are repeated: $(cat "$log")"
    fi
done
head -c 5000 /dev/zero | tr '\0' '0' >"$work/huge.key"
configure -DGG_CONTENT_KEY_FILE="$work/huge.key" && fail "huge: accepted"
said "too long" || fail "huge: no reason given"
# A relative path is the working folder's, as CMake takes paths on its command line.
printf '%s\n%s\n' "$key" "$iv" >"$work/course.key"
(cd "$work" && configure -DGG_CONTENT_KEY_FILE=course.key) || fail "relative path: refused: $(cat "$log")"
expect_key "$key" "$iv" "relative path"
configure -DGG_CONTENT_KEY_FILE="$work/course.key" -DGG_CONTENT_KEY="$iv" && fail "key file and key: accepted"
said "both set" || fail "key file and key: no reason given"
configure -DGG_CONTENT_IV="${secret}0" && fail "an IV of 33 digits: accepted"
said "GG_CONTENT_IV is not 32 hex digits" || fail "IV of 33 digits: no reason given"
grep -qiF -- "${secret:2:8}" "$log" && fail "IV of 33 digits: the digits are repeated"

# The demo key: fine for the demo course, warned about for one's own.
configure || fail "the demo course does not configure"
grep -q "demo key" "$log" && fail "demo course: warned about the demo key"
configure -DGG_COURSE_DIR="$course" || fail "own course on the demo key does not configure"
said "built with the project's demo key" || fail "own course on the demo key: no warning"
printf '5A1C9E3B7F24D60B8E13A7C45F902D6E\n%s\n' "$iv" >"$work/demo.key"
configure -DGG_COURSE_DIR="$course" -DGG_CONTENT_KEY_FILE="$work/demo.key" || fail "demo key file does not configure"
said "built with the project's demo key" || fail "own course on the demo key from a file: no warning"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "key material: all checks passed"
