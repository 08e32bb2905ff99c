#!/usr/bin/env bash
# A private PulseAudio server for the audio tests: no sound card, no D-Bus.
#
#   scripts/pulse-test-daemon.sh start DIR   starts it; prints "export PULSE_SERVER=..." for eval
#   scripts/pulse-test-daemon.sh stop DIR    stops it and its keep-alive streams by their PIDs
#
# Devices:
#   out        null sink, the default sink: what the application plays (hear it on out.monitor)
#   feed       null sink a test plays the "voice" into
#   mic        remap of feed.monitor, 2 channels: the default source (the microphone)
#   mic_mono   remap of feed.monitor, 1 channel: a mono microphone
# An idle null sink runs ahead of the clock and a new recording then waits up to
# two seconds for its first block; a silent stream kept playing on each null
# sink keeps the first block prompt.
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[[ $# -eq 2 ]] || usage
action=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)
socket="$dir/native"
export PULSE_SERVER="unix:$socket"
# shellcheck source=lib/processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/processes.sh"

# The processes outlive this script (stop is another run of it), so each one's
# number and start go into a file of DIR.
# started PID: when PID began; nothing when none has that number.
started() { e2e_start_time "$1" || true; }

# remember PID FILE: the process and when it began, so that stop never signals
# whatever has the number after the process ended.
remember() { echo "$1 $(started "$1")" >"$2"; }

stop() {
    local f pid began
    for f in "$dir"/keepalive-*.pid "$dir"/pulseaudio.pid; do
        [[ -f $f ]] || continue
        read -r pid began <"$f"
        rm -f "$f"
        [[ -n $pid && -n $began && $(started "$pid") == "$began" ]] || continue
        kill "$pid" 2>/dev/null || true
        # Not a bare `wait`: these processes are not our children any more.
        # An ended process that nobody has reaped yet (state Z) counts as gone.
        for _ in $(seq 50); do
            [[ $(started "$pid") == "$began" ]] || break
            [[ $(e2e_state "$pid") == Z ]] && break
            sleep 0.1
        done
        if [[ $(started "$pid") == "$began" ]]; then
            kill -9 "$pid" 2>/dev/null || true
        fi
    done
    rm -f "$socket"
}

start() {
    stop
    mkdir -p "$dir/runtime" "$dir/state"
    cat >"$dir/server.pa" <<EOF
load-module module-native-protocol-unix auth-anonymous=1 socket=$socket
load-module module-null-sink sink_name=out rate=48000 channels=2
load-module module-null-sink sink_name=feed rate=48000 channels=2
load-module module-remap-source source_name=mic master=feed.monitor channels=2
load-module module-remap-source source_name=mic_mono master=feed.monitor channels=1 channel_map=mono
set-default-sink out
set-default-source mic
EOF
    PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
        setsid pulseaudio -n -F "$dir/server.pa" --daemonize=no --exit-idle-time=-1 \
        --disallow-exit=yes --use-pid-file=no --disallow-module-loading=no \
        --log-target=file:"$dir/pulseaudio.log" </dev/null >/dev/null 2>&1 &
    remember $! "$dir/pulseaudio.pid"

    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! pactl info >/dev/null 2>&1; then
        echo "PulseAudio did not start; see $dir/pulseaudio.log" >&2
        stop
        exit 1
    fi

    local sink
    for sink in out feed; do
        setsid pacat -d "$sink" --latency-msec=200 --raw --format=s16le --rate=48000 --channels=2 \
            </dev/zero >/dev/null 2>&1 &
        remember $! "$dir/keepalive-$sink.pid"
    done
    # The first capture from a new server waits about 1.5 s for its first
    # data, later ones under 0.1 s: take that first wait here, not in a test.
    local source
    for source in mic mic_mono out.monitor; do
        timeout 10 parec -d "$source" --raw --latency-msec=10 2>/dev/null | head -c 4 >/dev/null || true
    done
    echo "export PULSE_SERVER=$PULSE_SERVER"
}

case $action in
    start) start ;;
    stop) stop ;;
    *) usage ;;
esac
