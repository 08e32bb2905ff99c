# shellcheck shell=bash
# Where the lesson course draws what (demo/course/Layout.h, demo/README.md), in
# stage pixels: the pages are drawn from y 72, under the title band.

readonly e2e_lesson_paper=FFF4D6 e2e_lesson_face=FFD6A5 e2e_lesson_recording=E0182D
readonly e2e_lesson_colours=(FF6F3C 27AE60 2E86DE)

# The menu's card of lesson I (0..2): its left edge, free of text and pictures.
e2e_lesson_card_point() { echo "$((32 + 336 * $1 + 12)) 418"; }
# The lesson page's word card I (0..2), and its buttons' centres.
e2e_word_card_point() { echo "$((32 + 336 * $1 + 8)) 548"; }
e2e_hear_point() { echo "$((86 + 336 * $1)) 686"; }
e2e_say_point() { echo "$((176 + 336 * $1)) 686"; }
# Stop, the same button a little aside: xdotool's mousemove --sync waits for a
# move, long, when the pointer is already there.
e2e_stop_point() { echo "$((182 + 336 * $1)) 690"; }
e2e_play_point() { echo "$((266 + 336 * $1)) 686"; }
readonly e2e_lesson_menu_button=(116 120) e2e_lesson_exit_button=(948 36)
readonly e2e_lesson_banner_point=(240 120)
# The right end of the banner's bar of the time left: white until the microphone
# opens, red as soon as the bar shrinks.
readonly e2e_lesson_time_left_end=(952 142)
# The parents' corner (in the title band), its panel's web page button, and a
# point of that button left of its label.
readonly e2e_lesson_parents_button=(72 36) e2e_lesson_web_button=(224 236)
readonly e2e_lesson_web_colour_point="42 236 0074D9 web-button"
# The project's page, which the metainfo names too (demo/course/Movies.h).
readonly e2e_lesson_web_address=https://rhymerockets.github.io/
readonly e2e_lesson_mouth_box=(470 256 84 56)
# Bye! asks first: its dialog's "Yes, bye!" and "No, stay", and a point of each
# free of its label and picture.
readonly e2e_lesson_bye_yes=(380 400) e2e_lesson_bye_stay=(644 400)
readonly e2e_lesson_bye_colours=("280 350 E74C3C yes-bye" "552 350 2ECC40 no-stay")
# The focus ring (ink, round what has the keys' focus): its left side beside
# the menu's card I, beside the lesson page's first picture.
readonly e2e_lesson_ink=1B2A49
e2e_menu_card_ring_point() { echo "$((32 + 336 * $1 - 8)) 418"; }
readonly e2e_lesson_picture_ring_point="68 444"

e2e_lesson_menu_colours=(
    "300 10 $e2e_title_band title-band"
    "512 700 $e2e_lesson_paper paper"
    "$(e2e_lesson_card_point 0) ${e2e_lesson_colours[0]} at-card"
    "$(e2e_lesson_card_point 1) ${e2e_lesson_colours[1]} og-card"
    "$(e2e_lesson_card_point 2) ${e2e_lesson_colours[2]} un-card"
)

e2e_lesson_page_colours=(
    "512 208 $e2e_lesson_face face"
    "$(e2e_word_card_point 0) FFFFFF word-card-0"
    "$(e2e_word_card_point 2) FFFFFF word-card-2"
    "${e2e_lesson_banner_point[*]} $e2e_lesson_paper no-recording-banner"
)

# e2e_keys KEY...: keys pressed one after the other into the application's window.
e2e_keys() {
    local key
    xdotool windowactivate --sync "$e2e_window" 2>/dev/null || xdotool windowfocus --sync "$e2e_window"
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}

# e2e_press_at "SX SY"
e2e_press_at() {
    local sx sy
    read -r sx sy <<<"$1"
    e2e_click_stage "$sx" "$sy"
}
