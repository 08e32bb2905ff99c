#!/bin/bash
# glyphgrove-lipsync --wav on real files: speech from espeak-ng gives a closed
# mouth at both ends and an open one between; input that cannot be used gets
# one line on standard error, exit status 2, and no OUT.LIP; a file too long for the codes is
# refused before its sound is read; OUT.LIP is never the input, nor a device replaced.
# usage: lipsync-wav.sh GLYPHGROVE_LIPSYNC
set -euo pipefail
lipsync=$1
work=$(mktemp -d /tmp/gg-lipsync-wav.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# codes FILE.LIP: the codes, one a line.
codes() { od -A n -v -t u1 -j 20 "$1" | tr -s ' ' '\n' | sed '/^$/d'; }

# Speech after 0.3 s of silence: the count is the sound's length in frames;
# shut for the silence (6 frames) and at the end, open (at least 5 of 9) for a
# run of frames between.
espeak-ng -v en-us -s 120 -w "$work/spoken.wav" "frog"
sox -q "$work/spoken.wav" "$work/frog.wav" pad 0.3 0
"$lipsync" --wav --fps 20 "$work/frog.wav" "$work/frog.LIP" || fail "speech: exit status $?"
samples=$(soxi -s "$work/frog.wav")
rate=$(soxi -r "$work/frog.wav")
frames=$(((samples * 20 + rate - 1) / rate))
mapfile -t got < <(codes "$work/frog.LIP")
[ "${#got[@]}" -eq "$frames" ] || fail "speech: ${#got[@]} codes for $frames frames"
if [ "${got[*]:0:6}" != "0 0 0 0 0 0" ] || [ "${got[-1]}" -ne 0 ]; then
    fail "speech: the mouth is not shut at both ends: ${got[*]}"
fi
open=$(printf '%s\n' "${got[@]}" | awk '$1 >= 5' | wc -l)
[ "$open" -ge 3 ] || fail "speech: open in only $open frames: ${got[*]}"
printf '%s\n' "${got[@]}" | awk '$1 > 9 { bad = 1 } END { exit bad }' || fail "speech: a code above 9: ${got[*]}"

# Stereo at 48 kHz and a frame rate of 25: the same rule.
sox -q -n -r 48000 -c 2 -b 16 "$work/burst.wav" synth 0.4 sine 440 vol 0 : synth 0.4 sine 440 vol 0.5
"$lipsync" --wav --fps 25 "$work/burst.wav" "$work/burst.LIP" || fail "tone burst: exit status $?"
[ "$(codes "$work/burst.LIP" | uniq -c | awk '{ printf "%s*%s ", $2, $1 }')" = "0*10 9*10 " ] ||
    fail "tone burst: $(codes "$work/burst.LIP" | uniq -c | tr -s ' \n' ' ')"

# Bad input: one line, status 2, no output.
: >"$work/empty.wav"
printf '0 1 2 3\n' >"$work/codes.wav"
sox -q -n -r 8000 -c 1 -e ima-adpcm "$work/adpcm.wav" synth 0.2 sine 440
truncate -s 300M "$work/huge.wav"
expect_refused() {
    local name=$1 reason=$2 status=0
    shift 2
    "$lipsync" "$@" "$work/out.LIP" 2>"$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "$name: exit status $status, expected 2"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: not one line: $(cat "$work/err")"
    grep -q -- "$reason" "$work/err" || fail "$name: says '$(cat "$work/err")', expected '$reason'"
    [ ! -e "$work/out.LIP" ] || fail "$name: wrote $work/out.LIP"
    ! ls "$work"/out.LIP.* >/dev/null 2>&1 || fail "$name: left a partial file"
}
expect_refused "an empty file" "empty" --wav --fps 20 "$work/empty.wav"
expect_refused "a text file" "not a WAV file" --wav --fps 20 "$work/codes.wav"
expect_refused "ADPCM" "unsupported sample format" --wav --fps 20 "$work/adpcm.wav"
expect_refused "a huge file" "larger than" --wav --fps 20 "$work/huge.wav"
expect_refused "a missing file" "cannot be read" --wav --fps 20 "$work/none.wav"
expect_refused "no frame rate" "needs --fps" --wav "$work/frog.wav"
expect_refused "frame rate 0" "--fps takes" --wav --fps 0 "$work/frog.wav"
expect_refused "frame rate text" "--fps takes" --wav --fps x "$work/frog.wav"

# Long 8-bit files (zeros: a sparse file, no disk used) under an address space of 400 MiB:
# one just too long for a lip-sync file at 1 frame a second is refused from its headers, one
# just within it is taken; decoded whole, either would take 1 GiB and more.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
# wav8 FILE RATE DATA_BYTES: an 8-bit mono WAV header, then DATA_BYTES of zeros.
wav8() {
    printf '%b' "RIFF$(le32 $(($3 + 36)))WAVEfmt $(le32 16)\x01\x00\x01\x00$(le32 "$2")$(le32 "$2")\x01\x00\x08\x00data$(le32 "$3")" >"$1"
    truncate -s $(($3 + 44)) "$1"
}
# A sanitizer's shadow memory takes terabytes of address space: there the
# files are still judged and read, without the bound.
if [ -n "${GG_TEST_SANITIZED:-}" ]; then
    bounded() { "$lipsync" "$@"; }
else
    bounded() { (ulimit -v 409600 && "$lipsync" "$@"); }
fi
wav8 "$work/too-long.wav" 8000 $((256 * 1024 * 1024 - 44))
status=0
bounded --wav --fps 1 "$work/too-long.wav" "$work/out.LIP" 2>"$work/err" || status=$?
if [ "$status" -ne 2 ] || ! grep -q "more than the 29999" "$work/err"; then
    fail "a 256 MiB file too long for the codes: status $status, says '$(cat "$work/err")'"
fi
rm -f "$work/too-long.wav"
wav8 "$work/long.wav" 8000 $((29999 * 8000))
status=0
bounded --wav --fps 1 "$work/long.wav" "$work/long.LIP" 2>"$work/err" || status=$?
if [ "$status" -ne 0 ] || [ "$(codes "$work/long.LIP" | wc -l)" -ne 29999 ]; then
    fail "a 229 MiB file within the codes: status $status, says '$(cat "$work/err")'"
fi
rm -f "$work/long.wav" "$work/long.LIP"

# An OUT.LIP that is a link (to standard output, to /dev/null) or a named pipe is written
# into and stays what it is. (Links of the test's own: one of the system's, /dev/stdout,
# replaced by a file would break the machine.)
printf '1 2 3\n' >"$work/codes.txt"
ln -s /proc/self/fd/1 "$work/stdout.LIP"
status=0
"$lipsync" "$work/codes.txt" "$work/stdout.LIP" >"$work/got.LIP" 2>"$work/err" || status=$?
if [ "$status" -ne 0 ] || [ ! -L "$work/stdout.LIP" ] || [ "$(codes "$work/got.LIP" | tr '\n' ' ')" != "1 2 3 " ]; then
    fail "OUT.LIP a link to standard output: status $status, $(wc -c <"$work/got.LIP") bytes out, says '$(cat "$work/err")'"
fi
ln -s /dev/null "$work/null.LIP"
"$lipsync" "$work/codes.txt" "$work/null.LIP" 2>"$work/err" || fail "OUT.LIP a link to /dev/null: $(cat "$work/err")"
[ -L "$work/null.LIP" ] || fail "OUT.LIP a link to /dev/null: the link was replaced"
mkfifo "$work/pipe.LIP"
timeout 10 cat "$work/pipe.LIP" >"$work/piped.LIP" &
reader=$!
timeout 10 "$lipsync" "$work/codes.txt" "$work/pipe.LIP" 2>"$work/err" || fail "OUT.LIP a named pipe: $(cat "$work/err")"
wait "$reader" || true
if [ ! -p "$work/pipe.LIP" ] || [ "$(codes "$work/piped.LIP" | tr '\n' ' ')" != "1 2 3 " ]; then
    fail "OUT.LIP a named pipe: replaced, or $(wc -c <"$work/piped.LIP") bytes through it"
fi

# An OUT.LIP that is the input, by its name or another, is refused; the input keeps its bytes.
for same in "$work/codes.txt" "$work/./codes.txt"; do
    status=0
    "$lipsync" "$work/codes.txt" "$same" 2>"$work/err" || status=$?
    if [ "$status" -ne 2 ] || ! grep -q "is the input" "$work/err" || [ "$(cat "$work/codes.txt")" != "1 2 3" ]; then
        fail "OUT.LIP $same, the input: status $status, says '$(cat "$work/err")', input now '$(head -c 40 "$work/codes.txt")'"
    fi
done
cp "$work/frog.wav" "$work/frog-again.wav"
status=0
"$lipsync" --wav --fps 20 "$work/frog-again.wav" "$work/frog-again.wav" 2>"$work/err" || status=$?
if [ "$status" -ne 2 ] || ! cmp -s "$work/frog.wav" "$work/frog-again.wav"; then
    fail "OUT.LIP the WAV input: status $status, the input changed"
fi

[ "$failures" -eq 0 ] || exit 1
echo "glyphgrove-lipsync --wav: all cases pass"
