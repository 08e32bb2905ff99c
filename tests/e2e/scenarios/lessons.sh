# shellcheck shell=bash
# One launch of the lesson course (the application's own bundle): the menu, a
# lesson streamed from the container, a word spoken on the loudspeaker with the
# face's mouth moving, a recording made on the lesson page and played back, the
# way back to the menu, a lesson walked with keys alone, and the exit button
# that asks first. GG_E2E_LESSON_APP is the bundle's
# executable, GG_E2E_SPEECH_DIR the build's synthesised words, GG_E2E_SOUND_MATCH
# the tool that compares what was heard with them.

# e2e_listen_watching_mouth SECONDS WAV "SX SY": what the loudspeaker plays, pressing
# the stage point 0.2 s after listening starts; screenshots of the mouth every
# 0.1 s meanwhile, into e2e_mouth_shots.
e2e_mouth_shots=()
e2e_listen_watching_mouth() {
    local raw="$2.raw" monitor until shot
    e2e_mouth_shots=()
    e2e_monitor_start monitor out "$raw"
    sleep 0.2
    e2e_press_at "$3"
    until=$(awk -v n="$(e2e_now)" -v s="$1" 'BEGIN { printf "%.3f", n + s }')
    while awk -v n="$(e2e_now)" -v u="$until" 'BEGIN { exit !(n < u) }'; do
        shot="$e2e_work/speaking-${#e2e_mouth_shots[@]}.png"
        e2e_screenshot "$(e2e_poll_shot)" && e2e_region "$(e2e_poll_shot)" "${e2e_lesson_mouth_box[@]}" "$shot" &&
            e2e_mouth_shots+=("$shot")
        sleep 0.1
    done
    e2e_stop_pid "$monitor"
    e2e_raw_to_wav "$raw" "$2" && rm -f "$raw"
}

# The spoken word (or instruction) on the loudspeaker is the synthesised one: alike in shape
# (normalised cross-correlation at the best offset) and in level.
e2e_expect_word_heard() {
    local heard=$1 word=$2 a="$e2e_work/heard-8k.wav" b="$e2e_work/expected-8k.wav" match
    local expected="$GG_E2E_SPEECH_DIR/$word.wav"
    # The synthesised file without its quiet end: what follows it on the
    # loudspeaker may start within it (the player's output lags the
    # application's own playback).
    sox -q "$heard" -r 8000 -c 1 -b 16 "$a" &&
        sox -q "$expected" -r 8000 -c 1 -b 16 "$b" reverse silence 1 0.01 0.1% reverse || return 1
    match=$("$GG_E2E_SOUND_MATCH" "$a" "$b") || { e2e_detail="cannot compare"; return 1; }
    e2e_detail="$match"
    local correlation level
    read -r _ correlation _ level _ <<<"$match"
    awk -v c="$correlation" -v l="$level" 'BEGIN { exit !(c > 0.7 && l > 0.5 && l < 1.5) }'
}

# e2e_audible_seconds WAV: how long the sound lasts from its first audible
# sample to its last (the quiet at both ends trimmed).
e2e_audible_seconds() {
    sox -q "$1" -n silence 1 0.01 1% reverse silence 1 0.01 1% reverse stat 2>&1 |
        awk '/^Length/ { print $3 }'
}

# A sentence alone on the loudspeaker is the synthesised one by its level and
# its length (within a fifth): unlike the shape of the wave, these hold when
# the loaded machine's sound output stretches it a little.
e2e_expect_sentence_heard() {
    local heard=$1 expected="$GG_E2E_SPEECH_DIR/$2.wav" match level heard_s expected_s
    local a="$e2e_work/heard-8k.wav" b="$e2e_work/expected-8k.wav"
    sox -q "$heard" -r 8000 -c 1 -b 16 "$a" && sox -q "$expected" -r 8000 -c 1 -b 16 "$b" || return 1
    match=$("$GG_E2E_SOUND_MATCH" "$a" "$b") || { e2e_detail="cannot compare"; return 1; }
    read -r _ _ _ level _ <<<"$match"
    heard_s=$(e2e_audible_seconds "$heard") && expected_s=$(e2e_audible_seconds "$expected") || return 1
    e2e_detail="level $level, $heard_s s of speech for $expected_s s"
    awk -v l="$level" -v h="$heard_s" -v e="$expected_s" \
        'BEGIN { exit !(l > 0.5 && l < 1.5 && h > 0.8 * e && h < 1.2 * e) }'
}

# While the word plays the mouth takes at least three shapes; afterwards it
# rests as it was before the word.
e2e_expect_mouth_spoke() {
    local rest=$1 i shapes=1
    for ((i = 1; i < ${#e2e_mouth_shots[@]}; i++)); do
        e2e_pictures_differ "${e2e_mouth_shots[i - 1]}" "${e2e_mouth_shots[i]}" && shapes=$((shapes + 1))
    done
    local after="$e2e_work/mouth-after.png"
    e2e_screenshot "$(e2e_poll_shot)" && e2e_region "$(e2e_poll_shot)" "${e2e_lesson_mouth_box[@]}" "$after"
    e2e_detail="$shapes shapes in ${#e2e_mouth_shots[@]} pictures"
    ((shapes >= 3)) || return 1
    if e2e_pictures_differ "$rest" "$after"; then
        e2e_detail+=", not at rest afterwards"
        return 1
    fi
    e2e_detail+=", at rest afterwards"
}

e2e_banner_is() { e2e_banner_at "${e2e_lesson_banner_point[*]}" "$1"; }

# e2e_banner_at "SX SY" RRGGBB
e2e_banner_at() {
    local shot
    shot=$(e2e_poll_shot)
    e2e_screenshot "$shot" && e2e_colours_match "$shot" "$1 $2 banner"
}

# "Say it" on a card with a tone in the microphone, the recording banner while
# it runs, "Stop", then "Play": the tone on the loudspeaker.
e2e_expect_lesson_recording() {
    local tone="$e2e_work/lesson-tone.wav" feed heard="$e2e_shots/lesson-playback.wav"
    e2e_make_tone "$tone" 5
    e2e_feed_start feed "$tone"
    sleep 0.3
    e2e_press_at "$(e2e_say_point 1)"
    if ! e2e_wait_for 3 e2e_banner_is "$e2e_lesson_recording"; then
        e2e_stop_pid "$feed"
        e2e_detail="no recording banner after Say it"
        return 1
    fi
    e2e_keep_screenshot lesson-recording
    # "Your turn! Say hat" first, the microphone opened after it, when the time
    # left starts to shrink; then 1.5 s of the tone, well before the recording's
    # own end at 5 s.
    if ! e2e_wait_for 6 e2e_banner_at "${e2e_lesson_time_left_end[*]}" "$e2e_lesson_recording"; then
        e2e_stop_pid "$feed"
        e2e_detail="the microphone never opened"
        return 1
    fi
    sleep 1.5
    e2e_press_at "$(e2e_stop_point 1)"
    e2e_stop_pid "$feed"
    if ! e2e_wait_for 3 e2e_banner_is "$e2e_lesson_paper"; then
        e2e_detail="the recording banner stays after Stop"
        return 1
    fi
    e2e_wait_for 5 e2e_recording_written || { e2e_detail="no recording file"; return 1; }
    # e2e_listen presses by the test course's button names: Play is pressed here.
    local raw="$heard.raw" monitor
    e2e_monitor_start monitor out "$raw"
    sleep 0.2
    e2e_press_at "$(e2e_play_point 1)"
    sleep 6
    e2e_stop_pid "$monitor"
    e2e_raw_to_wav "$raw" "$heard" && rm -f "$raw"
    # "Listen to you!" (1.3 s) first, then the tone, then "Well done!".
    local said
    e2e_expect_word_heard "$heard" listen-to-you || { e2e_detail="no \"Listen to you!\": $e2e_detail"; return 1; }
    said="Listen to you!: $e2e_detail"
    e2e_expect_word_heard "$heard" well-done || { e2e_detail="no \"Well done!\": $e2e_detail"; return 1; }
    said+="; Well done!: $e2e_detail"
    e2e_tone_heard "$heard" trim 1.8 0.8 || return 1
    e2e_detail+="; $said"
}

e2e_ringed_at() {
    local shot
    shot=$(e2e_poll_shot)
    e2e_screenshot "$shot" && e2e_colours_match "$shot" "$@"
}

e2e_expect_first_tab() {
    e2e_keys Tab
    e2e_wait_for 3 e2e_ringed_at "$(e2e_menu_card_ring_point 0) $e2e_lesson_ink ring-at-card" ||
        { e2e_detail="no focus ring round the first card: $e2e_detail"; return 1; }
}

# The -og lesson with keys alone: Tab starts at the menu's first card, an arrow
# moves on, Enter opens the lesson, whose first picture takes the focus (none
# left on the hidden menu); Say it by Space records and stops by itself after
# about 5 s; Tab leads on to Menu, whose Enter goes back to the lesson's card.
e2e_expect_lesson_by_keys() {
    e2e_keys Tab
    e2e_wait_for 3 e2e_ringed_at "$(e2e_menu_card_ring_point 0) $e2e_lesson_ink ring-at-card" ||
        { e2e_detail="no focus ring round the first card after Tab: $e2e_detail"; return 1; }
    e2e_keys Right Return
    e2e_wait_for 5 e2e_ringed_at "${e2e_lesson_page_colours[@]}" \
        "$e2e_lesson_picture_ring_point $e2e_lesson_ink ring-at-picture" \
        "$(e2e_menu_card_ring_point 0) $e2e_lesson_paper no-ring-left-on-the-menu" ||
        { e2e_detail="the lesson, its first picture ringed: $e2e_detail"; return 1; }
    e2e_keep_screenshot lesson-og-by-keys
    e2e_keys Tab Tab space
    e2e_wait_for 3 e2e_banner_is "$e2e_lesson_recording" || { e2e_detail="Space on Say it: no recording"; return 1; }
    local started=$SECONDS
    # "Your turn! Say dog" (3 s), then 5 s of recording.
    e2e_wait_for 12 e2e_banner_is "$e2e_lesson_paper" || { e2e_detail="the recording does not end by itself"; return 1; }
    e2e_detail="the recording ended by itself $((SECONDS - started)) s after it was shown"
    # From Say it of the first card: Play, three stops on each other card, Menu.
    e2e_keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
    e2e_wait_for 5 e2e_ringed_at "${e2e_lesson_menu_colours[@]}" \
        "$(e2e_menu_card_ring_point 1) $e2e_lesson_ink ring-at-og-card" ||
        { e2e_detail="Menu by keys, the -og card ringed: $e2e_detail"; return 1; }
}

e2e_scenario_lessons() {
    if [[ -z ${GG_E2E_LESSON_APP:-} || -z ${GG_E2E_SPEECH_DIR:-} || -z ${GG_E2E_SOUND_MATCH:-} ]]; then
        echo "--- the lesson course: not run (GG_E2E_LESSON_APP, GG_E2E_SPEECH_DIR or GG_E2E_SOUND_MATCH unset)"
        return
    fi
    local test_course_app=$e2e_app
    e2e_app=$(realpath "$GG_E2E_LESSON_APP")
    echo "--- the lesson course"
    e2e_app_start lessons
    if ! e2e_window=$(e2e_find_window "$e2e_app_pid" 20) || ! e2e_wait_stage "$e2e_window" 30; then
        e2e_fail "the lesson course opens its window and draws its main movie" "see $e2e_app_log"
        e2e_app_stop
        e2e_app=$test_course_app
        return
    fi
    if ! e2e_check "the lesson menu is streamed from the container and shown" \
        e2e_expect_streamed data/wrapper/swf/menu.swf lessons-menu "${e2e_lesson_menu_colours[@]}"; then
        e2e_app_stop
        e2e_app=$test_course_app
        return
    fi
    sleep 1  # see e2e_launch_drawn: the first clicks into a fresh player
    e2e_check "the keys reach the course from the start: the first Tab rings the first card" e2e_expect_first_tab
    local named="$e2e_shots/lesson-at-name.wav" naming started_at
    e2e_monitor_start naming out "$named.raw"
    started_at=$SECONDS
    e2e_press_at "$(e2e_lesson_card_point 0)"
    e2e_check "the -at lesson is streamed from the container and shown" \
        e2e_expect_streamed data/wrapper/swf/lesson-at.swf lesson-at "${e2e_lesson_page_colours[@]}"
    # The lesson's name (1.6 s) is said first.
    ((started_at + 4 > SECONDS)) && sleep $((started_at + 4 - SECONDS))
    e2e_stop_pid "$naming"
    e2e_raw_to_wav "$named.raw" "$named" && rm -f "$named.raw"
    e2e_check 'the lesson says its name ("The at words!")' e2e_expect_sentence_heard "$named" lesson-at

    local rest="$e2e_work/mouth-rest.png" heard="$e2e_shots/lesson-cat.wav"
    e2e_screenshot "$(e2e_poll_shot)" && e2e_region "$(e2e_poll_shot)" "${e2e_lesson_mouth_box[@]}" "$rest"
    local lines
    lines=$(grep -c 'LIPSYNC$' "$e2e_app_log")
    # "Listen!", then the word.
    e2e_listen_watching_mouth 3.2 "$heard" "$(e2e_hear_point 0)"
    e2e_check 'Hear asks for the word'"'"'s lip-sync data ("LIPSYNC")' \
        test "$(grep -c 'LIPSYNC$' "$e2e_app_log")" -gt "$lines"
    e2e_check 'the word "cat" is heard on the loudspeaker as synthesised' e2e_expect_word_heard "$heard" cat
    e2e_check "the mouth moves while the word plays and rests after" e2e_expect_mouth_spoke "$rest"

    e2e_check 'a recording made on the lesson page plays back, between "Listen to you!" and "Well done!"' \
        e2e_expect_lesson_recording

    e2e_press_at "${e2e_lesson_menu_button[*]}"
    e2e_check "Menu leads back to the lesson menu" e2e_expect_lesson_menu
    e2e_check "a lesson with keys alone: Tab, arrows, Enter and Space, the focus ringed" e2e_expect_lesson_by_keys
    # The grown-up's question before the web page is the test course's to check.
    e2e_gate_setting "$(dirname "$(dirname "$(dirname "$e2e_app")")")" false
    sleep 0.5  # the application hears of the setting through a file monitor
    e2e_check "the parents' corner opens the web page" e2e_expect_parents_web_page
    e2e_check 'Bye! asks first, aloud ("Do you want to stop?"), and "No, stay" stays' e2e_expect_bye_stays
    e2e_check 'Bye! then "Yes, bye!" ("doExit") ends the application' e2e_expect_bye_ends
    e2e_app_stop
    e2e_app=$test_course_app
}

# The web page is behind the parents' corner: its panel opens, its button
# opens the address in the browser and closes the panel.
e2e_expect_parents_web_page() {
    e2e_press_at "${e2e_lesson_parents_button[*]}"
    e2e_wait_colours 3 "$e2e_lesson_web_colour_point" || { e2e_detail="no panel with the web page button"; return 1; }
    e2e_keep_screenshot lessons-parents
    e2e_press_at "${e2e_lesson_web_button[*]}"
    e2e_expect_browser_opened "$e2e_lesson_web_address" || return 1
    local opened=$e2e_detail
    e2e_wait_colours 3 "${e2e_lesson_menu_colours[@]}" || { e2e_detail+="; the panel stays open"; return 1; }
    e2e_detail=$opened
}

# The menu's colours (e2e_wait_colours leaves what the last miss saw in e2e_detail).
e2e_expect_lesson_menu() {
    e2e_wait_colours 5 "${e2e_lesson_menu_colours[@]}" || return 1
    e2e_detail=""
}

e2e_expect_bye_stays() {
    local asked="$e2e_shots/lesson-bye-asks.wav" monitor
    e2e_monitor_start monitor out "$asked.raw"
    sleep 0.2
    e2e_press_at "${e2e_lesson_exit_button[*]}"
    e2e_wait_colours 3 "${e2e_lesson_bye_colours[@]}" || { e2e_detail="no question: $e2e_detail"; return 1; }
    e2e_keep_screenshot lessons-bye
    sleep 2.6  # "Do you want to stop?" (2.3 s)
    e2e_stop_pid "$monitor"
    e2e_raw_to_wav "$asked.raw" "$asked" && rm -f "$asked.raw"
    e2e_expect_sentence_heard "$asked" bye-ask || { e2e_detail="the question not heard: $e2e_detail"; return 1; }
    local heard=$e2e_detail
    e2e_press_at "${e2e_lesson_bye_stay[*]}"
    e2e_wait_colours 3 "${e2e_lesson_menu_colours[@]}" || { e2e_detail="the question stays: $e2e_detail"; return 1; }
    e2e_detail="heard: $heard"
}

e2e_expect_bye_ends() {
    e2e_press_at "${e2e_lesson_exit_button[*]}"
    e2e_wait_colours 3 "${e2e_lesson_bye_colours[@]}" || { e2e_detail="no question: $e2e_detail"; return 1; }
    e2e_expect_exit_at "${e2e_lesson_bye_yes[*]}"
}

e2e_expect_exit_at() {
    e2e_press_at "$1"
    e2e_app_ended_within 5 "the click" || return 1
    e2e_detail="status $e2e_app_status"
    ((e2e_app_status == 0))
}
