#!/bin/bash
# glyphgrove-lipsync --wav on real files: speech from espeak-ng gives a closed
# mouth at both ends and an open one between; input that cannot be used gets
# one line on standard error, exit status 2, and no OUT.LIP.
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

[ "$failures" -eq 0 ] || exit 1
echo "glyphgrove-lipsync --wav: all cases pass"
