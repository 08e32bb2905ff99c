# shellcheck shell=bash
# Where the test course draws what (tests/course/board/movies/Palette.h, its README), in
# stage pixels, and its known colours.

readonly e2e_sky=8FD3FF e2e_face=FFE066 e2e_white=FFFFFF
readonly e2e_window_button=FF851B e2e_record_button=F012BE e2e_lipsync_button=B10DC9 e2e_movie_button=3D9970
readonly e2e_menu_ground=2ECC40 e2e_menu_square=0074D9
readonly e2e_rocket_sky=001F3F e2e_rocket_body=FF4136

# The contained movies' areas: Menu.swf at (20, 90), Rocket.swf at (360, 90), each 320 x 240.
readonly e2e_menu_x=20 e2e_menu_y=90 e2e_rocket_x=360 e2e_rocket_y=90

# The address that the "Web page" button passes to "goWeb".
readonly e2e_web_address=https://example.org/phonics

# The lip-sync text line under the face, and the mouth.
readonly e2e_lip_text_box=(710 290 284 30)
readonly e2e_mouth_box=(802 205 100 60)

# Buttons: a grid of 4 columns and 4 rows of 236 x 76, from (20, 405), 248 / 86 apart.
declare -A e2e_buttons=(
    [doExit]="0 0" [doMinimize]="1 0" [doMaximize]="2 0" [goWeb]="3 0"
    [doStartRec]="0 1" [doStopRec]="1 1" [doPlayRec]="2 1" [doStopPlayRec]="3 1"
    [resetRec]="0 2" [lipSyncHello]="1 2" [lipSyncRocket]="2 2" [fsDoExit]="3 2"
    [loadRocket]="0 3" [lipSyncMissing]="1 3"
)

# e2e_button_centre NAME: the stage position "SX SY" of a button's centre.
e2e_button_centre() {
    local column row
    read -r column row <<<"${e2e_buttons[$1]}"
    echo "$((20 + column * 248 + 118)) $((405 + row * 86 + 38))"
}

e2e_press() {
    local sx sy
    read -r sx sy < <(e2e_button_centre "$1")
    e2e_click_stage "$sx" "$sy"
}

# Places that show the main movie's own colours: "SX SY RRGGBB NAME" for e2e_colours_match.
# The buttons' are left of their labels (a renderer may place a glyph a pixel
# further out) and right of their rounded edges (at 20).
e2e_main_movie_colours=(
    "10 36 $e2e_title_band title-band"
    "350 200 $e2e_sky sky"
    "852 130 $e2e_face face"
    "512 380 $e2e_white status-bar"
    "28 430 $e2e_window_button exit-button"
    "28 516 $e2e_record_button record-button"
    "28 602 $e2e_lipsync_button lip-sync-button"
    "28 688 $e2e_movie_button rocket-button"
)

e2e_menu_colours=(
    "$((e2e_menu_x + 20)) $((e2e_menu_y + 200)) $e2e_menu_ground menu-ground"
    "$((e2e_menu_x + 160)) $((e2e_menu_y + 120)) $e2e_menu_square menu-square"
)

e2e_rocket_colours=(
    "$((e2e_rocket_x + 20)) $((e2e_rocket_y + 20)) $e2e_rocket_sky rocket-sky"
    "$((e2e_rocket_x + 160)) $((e2e_rocket_y + 100)) $e2e_rocket_body rocket-body"
)

# e2e_lip_sync_text CODES.txt: the text the application makes of a lip-sync
# source's codes (each code plus 48, as a character).
e2e_lip_sync_text() {
    sed 's/#.*//' "$1" | tr -s ' \t\n' '\n' | awk 'NF { printf "%c", $1 + 48 }'
}
