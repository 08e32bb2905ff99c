# shellcheck shell=bash
# One launch of the test course on the system full-screen path (the default
# reported system version), driven through its buttons: the picture, the
# contained movies, lip-sync text, the voice recording, the screen modes, and
# the function call "doExit".

e2e_window=""

# --- expectations: each leaves what it saw in e2e_detail --------------------

e2e_title_is() {
    local title
    title=$(e2e_window_title "$1")
    e2e_detail="\"$title\""
    [[ $title == "$2" ]]
}

e2e_describe_window() {
    local state
    state=$(xprop -id "$e2e_window" _NET_WM_STATE 2>/dev/null | sed -n 's/^_NET_WM_STATE(ATOM) = //p')
    e2e_detail="window $(e2e_window_geometry "$e2e_window" | tr ' ' ,), state ${state:-none}${1:+, $1}"
}

# shellcheck disable=SC2120 # given a timeout when called through e2e_check
e2e_expect_full_screen() {
    local ok=0
    e2e_wait_for "${1:-10}" e2e_window_is_full_screen "$e2e_window" || ok=1
    e2e_describe_window
    return $ok
}

# shellcheck disable=SC2120 # given a timeout when called through e2e_check
e2e_expect_windowed() {
    local ok=0
    e2e_wait_for "${1:-10}" e2e_window_is_windowed "$e2e_window" "$e2e_windowed_w" "$e2e_windowed_h" || ok=1
    e2e_describe_window "expected ${e2e_windowed_w}x$e2e_windowed_h"
    return $ok
}

# The movie is drawn fitted to the window, with the demo's colours where they belong.
e2e_expect_main_movie() {
    if ! e2e_wait_stage "$e2e_window" "${1:-30}"; then
        e2e_detail="no stage fitted to the window within ${1:-30} s"
        e2e_keep_screenshot "${2:-main-movie}-missing"
        return 1
    fi
    e2e_keep_screenshot "${2:-main-movie}"
    e2e_colours_match "$e2e_last_shot" "${e2e_main_movie_colours[@]}" || return 1
    e2e_detail="stage at $e2e_stage_x,$e2e_stage_y scale $e2e_stage_sx, $(e2e_elapsed "$e2e_app_started") s after the launch"
}

# A contained movie: no such file in the bundle (so only the container can
# give it), its lower-cased URL in the log, then its picture on the screen.
e2e_expect_streamed() {
    local path=$1 name=$2 resources
    shift 2
    resources=${e2e_resources:-$(dirname "$e2e_app")/../Resources}
    if [[ -n $(find "$resources" -ipath "*/$path" 2>/dev/null) ]]; then
        e2e_detail="the bundle holds $path as a plain file"
        return 1
    fi
    if ! e2e_wait_for 10 e2e_log_has "$path"; then
        e2e_detail="no log line with $path"
        return 1
    fi
    local line url
    line=$(grep -F -m1 -- "$path" "$e2e_app_log")
    url=${line#*] }
    if [[ $url != "${url,,}" ]]; then
        e2e_detail="logged URL not lower-cased: $url"
        return 1
    fi
    if ! e2e_wait_colours 10 "$@"; then
        e2e_keep_screenshot "$name-missing"
        return 1
    fi
    e2e_keep_screenshot "$name"
    e2e_detail="$url"
}

# "LIPSYNC NAME": the movie reports the m_LipSync text it received (its echo
# reaches the log as an FS command word), and the text line under the face changes.
e2e_expect_lip_sync() {
    local button=$1 text=$2 before after
    before="$e2e_work/lips-before.png" after="$e2e_work/lips-after.png"
    e2e_screenshot "$(e2e_poll_shot)"
    e2e_region "$(e2e_poll_shot)" "${e2e_lip_text_box[@]}" "$before"
    local lines
    lines=$(grep -c 'LIPSYNC$' "$e2e_app_log")
    e2e_press "$button"
    if ! e2e_wait_for 5 e2e_log_line_ends "m_LipSync=$text"; then
        e2e_detail="the movie did not report m_LipSync=\"$text\""
        return 1
    fi
    if (($(grep -c 'LIPSYNC$' "$e2e_app_log") <= lines)); then
        e2e_detail="no log line for the FS command LIPSYNC"
        return 1
    fi
    if ! e2e_wait_for 3 e2e_region_changed "$before" "$after" "${e2e_lip_text_box[@]}"; then
        e2e_detail="the lip-sync text on the screen did not change"
        return 1
    fi
    e2e_detail="m_LipSync=\"$text\""
}

# e2e_region_changed BEFORE AFTER SX SY SW SH: a fresh screenshot's stage
# rectangle, saved as AFTER, differs from the picture BEFORE.
e2e_region_changed() {
    local before=$1 after=$2
    shift 2
    e2e_screenshot "$(e2e_poll_shot)" && e2e_region "$(e2e_poll_shot)" "$@" "$after" && e2e_pictures_differ "$before" "$after"
}

# While the codes play (one every 100 ms), the mouth takes different shapes.
e2e_expect_mouth_moves() {
    local i shapes=() shot
    e2e_press "$1"
    for i in 0 1 2 3 4 5; do
        shot="$e2e_work/mouth-$i.png"
        e2e_screenshot "$(e2e_poll_shot)"
        e2e_region "$(e2e_poll_shot)" "${e2e_mouth_box[@]}" "$shot"
        shapes+=("$shot")
        sleep 0.15
    done
    local changes=0
    for i in 1 2 3 4 5; do
        e2e_pictures_differ "${shapes[i - 1]}" "${shapes[i]}" && changes=$((changes + 1))
    done
    e2e_detail="$changes changes in 6 pictures"
    ((changes >= 2))
}

e2e_expect_browser_opened() {
    local ok=0
    e2e_wait_for 5 e2e_browser_opened "$1" || ok=1
    e2e_detail="asked to open: $(paste -sd' ' "$e2e_browser_log")"
    return $ok
}

# --- parts of the scenario ---------------------------------------------------

e2e_course_lip_sync() {
    local lipsync="$e2e_project_dir/tests/course/board/LipSync"
    e2e_check 'LIPSYNC "hello" sets m_LipSync to its codes' \
        e2e_expect_lip_sync lipSyncHello "$(e2e_lip_sync_text "$lipsync/hello.txt")"
    e2e_keep_screenshot lip-sync-hello
    e2e_check 'LIPSYNC "rocket" replaces the text (codes above 9 as letters)' \
        e2e_expect_lip_sync lipSyncRocket "$(e2e_lip_sync_text "$lipsync/rocket.txt")"
    e2e_check 'LIPSYNC of a file that is not there gives the empty text' \
        e2e_expect_lip_sync lipSyncMissing ""
    e2e_check "the mouth moves while the lip-sync codes play" e2e_expect_mouth_moves lipSyncHello
}

e2e_recording_file() { echo "$TMPDIR/GRhymeRockets2014"; }

e2e_recording_written() {
    local file
    file=$(e2e_recording_file)
    [[ -s $file ]] && ffprobe -v error "$file" >/dev/null 2>&1
}

e2e_expect_recording() {
    local tone="$e2e_work/tone.wav" feed file format decoded="$e2e_work/recording.wav"
    file=$(e2e_recording_file)
    e2e_make_tone "$tone" 8
    e2e_feed_start feed "$tone"
    sleep 0.5
    e2e_press doStartRec
    sleep 3.5
    e2e_press doStopRec
    sleep 0.3
    e2e_stop_pid "$feed"
    if ! e2e_wait_for 5 e2e_recording_written; then
        e2e_detail="no readable $file"
        return 1
    fi
    cp "$file" "$e2e_shots/GRhymeRockets2014.m4a"
    format=$(e2e_audio_format "$file")
    local codec rate channels brand duration
    read -r codec rate channels brand duration <<<"$format"
    if [[ "$codec $rate $channels $brand" != "aac 44100 2 M4A" ]] ||
        ! awk -v d="$duration" 'BEGIN { exit !(d > 2.5 && d < 4.8) }'; then
        e2e_detail="$format; expected aac 44100 2 M4A, about 3.5 s"
        return 1
    fi
    e2e_decode "$file" "$decoded" || { e2e_detail="$format; FFmpeg cannot decode it"; return 1; }
    e2e_tone_heard "$decoded" trim 0.3 -0.3 || return 1
    e2e_detail="$format; $e2e_detail"
}

# e2e_listen SECONDS WAV [BUTTON]: what the application plays, for SECONDS,
# pressing BUTTON 0.2 s after listening starts.
e2e_listen() {
    local raw="$2.raw" monitor
    e2e_monitor_start monitor out "$raw"
    sleep 0.2
    [[ -n ${3:-} ]] && e2e_press "$3"
    sleep "$1"
    e2e_stop_pid "$monitor"
    e2e_raw_to_wav "$raw" "$2" && rm -f "$raw"
}

e2e_expect_playback() {
    local quiet="$e2e_shots/before-playback.wav" heard="$e2e_shots/playback.wav"
    e2e_listen 0.8 "$quiet"
    if ! e2e_silent "$quiet"; then
        e2e_detail="not silent before playing: $e2e_detail"
        return 1
    fi
    e2e_listen 4.2 "$heard" doPlayRec
    e2e_tone_heard "$heard"
}

# Played again and stopped halfway: the tone is heard, then nothing while the
# rest of the recording would still be playing.
e2e_expect_playback_stops() {
    local before="$e2e_work/before-stop.wav" after="$e2e_work/after-stop.wav"
    e2e_listen 1.5 "$before" doPlayRec
    if ! e2e_tone_heard "$before" trim 0.6; then
        e2e_detail="played again: $e2e_detail"
        return 1
    fi
    e2e_press doStopPlayRec
    sleep 0.3
    e2e_listen 1.0 "$after"
    e2e_silent "$after"
}

e2e_expect_recording_deleted() {
    e2e_press resetRec
    e2e_wait_for 3 test ! -e "$(e2e_recording_file)"
    e2e_detail="$(e2e_recording_file)"
    [[ ! -e $(e2e_recording_file) ]]
}

e2e_course_recording() {
    if ! e2e_check "recording a tone from the microphone gives the recording file" e2e_expect_recording; then
        e2e_not_reached "playing the recording sounds the tone" "doStopPlayRec silences the playback" "resetRec deletes the recording"
        return
    fi
    e2e_check "playing the recording sounds the tone" e2e_expect_playback
    e2e_check "doStopPlayRec silences the playback" e2e_expect_playback_stops
    e2e_check "resetRec deletes the recording" e2e_expect_recording_deleted
}

e2e_wm_toggle() { wmctrl -i -r "$e2e_window" -b toggle,fullscreen; }

e2e_f11() {
    xdotool windowactivate --sync "$e2e_window" 2>/dev/null || xdotool windowfocus --sync "$e2e_window"
    xdotool key F11
}

e2e_esc() {
    xdotool windowactivate --sync "$e2e_window" 2>/dev/null || xdotool windowfocus --sync "$e2e_window"
    xdotool key Escape
}

# e2e_then_windowed / e2e_then_full_screen: the window got there, and the movie
# was fitted to its new size.
e2e_then_windowed() {
    e2e_expect_windowed || return 1
    local seen=$e2e_detail
    e2e_wait_stage "$e2e_window" 10 || { e2e_detail="$seen; movie not fitted to the window"; return 1; }
    e2e_detail=$seen
}

e2e_then_full_screen() {
    e2e_expect_full_screen || return 1
    local seen=$e2e_detail
    e2e_wait_stage "$e2e_window" 10 || { e2e_detail="$seen; movie not fitted to the screen"; return 1; }
    e2e_detail=$seen
}

e2e_course_screen_modes() {
    e2e_press doMinimize
    e2e_check "doMinimize gives a windowed ${e2e_windowed_w}x$e2e_windowed_h (4:3) window" e2e_then_windowed
    e2e_keep_screenshot windowed
    e2e_press doMaximize
    e2e_check "doMaximize enters full screen again" e2e_then_full_screen

    e2e_wm_toggle
    e2e_check "the window manager's full-screen toggle leaves full screen" e2e_then_windowed
    e2e_press doMaximize
    e2e_check "doMaximize after the window manager left full screen enters it again" e2e_then_full_screen

    e2e_press doMinimize
    e2e_then_windowed >/dev/null
    e2e_wm_toggle
    e2e_check "the window manager's full-screen toggle enters full screen" e2e_then_full_screen
    e2e_press doMinimize
    e2e_check "doMinimize after the window manager entered full screen leaves it" e2e_then_windowed

    e2e_f11
    e2e_check "the F11 key enters full screen" e2e_then_full_screen
    e2e_f11
    e2e_check "the F11 key leaves full screen" e2e_then_windowed
    e2e_press doMaximize
    e2e_check "doMaximize after F11 left full screen enters it again" e2e_then_full_screen
    e2e_esc
    e2e_check "the Esc key leaves full screen" e2e_then_windowed
    e2e_press doMaximize
    e2e_check "doMaximize after Esc left full screen enters it again" e2e_then_full_screen

    e2e_press doMinimize
    e2e_then_windowed >/dev/null
    e2e_check "a resize by the user keeps the content 4:3, the movie fitted to it" e2e_expect_user_resize_keeps_aspect
    e2e_keep_screenshot resized
}

# e2e_drag_corner DX DY: the user drags the frame's upper left corner (the one
# surely on the screen) right and down, through the window manager.
e2e_drag_corner() {
    local x y w h
    read -r x y w h < <(e2e_window_frame "$e2e_window") || return 1
    xdotool mousemove --sync $((x + 1)) $((y + 1))
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
    xdotool mousemove --sync $((x + 1 + $1 / 2)) $((y + 1 + $2 / 2))
    sleep 0.1
    xdotool mousemove --sync $((x + 1 + $1)) $((y + 1 + $2))
    sleep 0.2
    xdotool mouseup 1
}

e2e_content_is_4_3_and_smaller() {
    local x y w h
    read -r x y w h < <(e2e_window_geometry "$e2e_window") || return 1
    ((w < e2e_windowed_w && h < e2e_windowed_h && (w * 3 - h * 4) <= 4 && (h * 4 - w * 3) <= 4))
}

e2e_expect_user_resize_keeps_aspect() {
    e2e_drag_corner 200 50
    local ok=0
    e2e_wait_for 5 e2e_content_is_4_3_and_smaller || ok=1
    e2e_describe_window "dragged by 200,50 from ${e2e_windowed_w}x$e2e_windowed_h"
    ((ok == 0)) || return 1
    local seen=$e2e_detail
    e2e_wait_stage "$e2e_window" 10 || { e2e_detail="$seen; movie not fitted to the window"; return 1; }
    e2e_detail=$seen
}

# e2e_expect_exit_after BUTTON MIN MAX: pressing BUTTON ends the application
# with status 0, between MIN and MAX seconds later.
e2e_expect_exit_after() {
    local button=$1 least=$2 most=$3 pressed took
    pressed=$(e2e_now)
    e2e_press "$button"
    e2e_app_ended_within "$(awk -v m="$most" 'BEGIN { print m + 3 }')" "the click" || return 1
    took=$(e2e_elapsed "$pressed")
    e2e_detail="ended $took s after the click, status $e2e_app_status"
    ((e2e_app_status == 0)) && awk -v t="$took" -v a="$least" -v b="$most" 'BEGIN { exit !(t >= a && t <= b) }'
}

# --- the scenario -------------------------------------------------------------

e2e_scenario_course() {
    local screen_w screen_h
    read -r screen_w screen_h < <(e2e_screen_size)
    read -r e2e_windowed_w e2e_windowed_h < <(e2e_windowed_content_size "$screen_h")
    echo "--- the course on a ${screen_w}x$screen_h screen, system full screen"

    e2e_app_start course
    if ! e2e_window=$(e2e_find_window "$e2e_app_pid" 20); then
        e2e_fail "the application opens a window" "see $e2e_app_log"
        e2e_app_stop
        return
    fi
    e2e_check 'the window title is "Rhyme Rockets"' e2e_title_is "$e2e_window" "Rhyme Rockets"
    e2e_check "the launch ends in the window manager's full screen, over the whole screen" e2e_expect_full_screen 15
    if ! e2e_check "the main movie is drawn over the screen, in the test course's colours" e2e_expect_main_movie 30 launch-full-screen; then
        e2e_app_diagnose course
        e2e_fail "the rest of the course" "no picture to click on"
        e2e_app_stop
        return
    fi
    e2e_check "Menu.swf is streamed from the container and shown" \
        e2e_expect_streamed data/wrapper/swf/menu.swf menu "${e2e_menu_colours[@]}"
    sleep 1  # see e2e_launch_drawn: the first clicks into a fresh player
    e2e_press loadRocket
    e2e_check "Rocket.swf is streamed from the container on request and shown" \
        e2e_expect_streamed data/wrapper/swf/rocket.swf rocket "${e2e_rocket_colours[@]}"

    e2e_press goWeb
    e2e_check "goWeb first asks a grown-up's question over the course, nothing opened yet" e2e_expect_gate_shown
    e2e_check "Esc closes the question and opens nothing" e2e_expect_gate_cancelled_by_esc
    e2e_gate_setting "$(dirname "$(dirname "$(dirname "$e2e_app")")")" false
    sleep 0.5  # the application hears of the setting through a file monitor
    e2e_press goWeb
    e2e_check "with the parental-gate setting off, goWeb opens its address in the user's browser" \
        e2e_expect_browser_opened "$e2e_web_address"
    e2e_check "the browser inherits neither the sound server's name nor the web engine's threads" \
        e2e_browser_environment_clean

    e2e_course_lip_sync
    e2e_course_recording
    e2e_course_screen_modes

    e2e_check 'the function call "doExit" ends the application one second later' \
        e2e_expect_exit_after doExit 0.9 3
    e2e_app_stop
}
