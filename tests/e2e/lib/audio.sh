# shellcheck shell=bash
# The virtual microphone and loudspeaker of the PulseAudio test server
# (scripts/pulse-test-daemon.sh): a tone played into the "feed" sink is what
# the default source hears; what the application plays reaches "out".

readonly e2e_tone_hz=1000

# e2e_make_tone FILE SECONDS: a 1 kHz sine at half scale, 48 kHz stereo.
e2e_make_tone() {
    sox -q -n -r 48000 -c 2 -b 16 "$1" synth "$2" sine "$e2e_tone_hz" vol 0.5
}

# e2e_feed_start PIDVAR FILE: plays FILE into the microphone's sink.
e2e_feed_start() {
    e2e_spawn "$1" paplay -d feed "$2"
}

# e2e_monitor_start PIDVAR SINK RAWFILE: records what SINK plays, until stopped.
e2e_monitor_start() {
    e2e_spawn "$1" parec -d "$2.monitor" --raw --format=s16le --rate=48000 --channels=2 --latency-msec=50 >"$3"
}

# e2e_raw_to_wav RAW WAV
e2e_raw_to_wav() {
    sox -q -t raw -r 48000 -e signed -b 16 -c 2 "$1" "$2"
}

# e2e_decode FILE WAV: any file FFmpeg reads (the AAC recording) to a WAV file.
e2e_decode() {
    ffmpeg -nostdin -loglevel error -y -i "$1" -ar 48000 -ac 2 "$2"
}

# e2e_rms WAV [sox effects...]: RMS amplitude (full scale 1) after the effects.
e2e_rms() {
    local wav=$1
    shift
    sox "$wav" -n "$@" stat 2>&1 | awk '/^RMS +amplitude:/ { print $3; found = 1 } END { exit !found }'
}

# e2e_tone_heard WAV [trim START [LENGTH]]: the signal is loud and nearly all of
# it lies within 50 Hz of the tone. Leaves the levels in e2e_detail.
e2e_tone_heard() {
    local wav=$1 all band
    shift
    all=$(e2e_rms "$wav" "$@") || return 1
    band=$(e2e_rms "$wav" "$@" sinc -t 20 "$((e2e_tone_hz - 50))-$((e2e_tone_hz + 50))") || return 1
    e2e_detail="RMS $all, within ${e2e_tone_hz} Hz +-50: $band"
    awk -v a="$all" -v b="$band" 'BEGIN { exit !(a > 0.05 && b > 0.9 * a) }'
}

# e2e_silent WAV: RMS below -50 dBFS.
e2e_silent() {
    local all
    all=$(e2e_rms "$1") || return 1
    e2e_detail="RMS $all"
    awk -v a="$all" 'BEGIN { exit !(a < 0.003) }'
}

# e2e_audio_format FILE: "codec rate channels brand duration" by ffprobe.
e2e_audio_format() {
    local codec rate channels brand duration
    codec=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$1") || return 1
    rate=$(ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate -of csv=p=0 "$1")
    channels=$(ffprobe -v error -select_streams a:0 -show_entries stream=channels -of csv=p=0 "$1")
    brand=$(ffprobe -v error -show_entries format_tags=major_brand -of csv=p=0 "$1")
    duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1")
    echo "$codec $rate $channels ${brand// /} $duration"
}
