# shellcheck shell=bash
# Screenshots, colours at stage positions, and clicks at stage positions.
#
# The main movie's stage is 1024 x 768; the player scales it into the view. The
# title band across the top of the stage (0, 0, 1024, 72) has a colour of its
# own, so its bounding box on a screenshot gives where the stage is and how big:
# e2e_find_stage sets e2e_stage_x, e2e_stage_y (screen position of the stage's
# top left corner) and e2e_stage_sx, e2e_stage_sy (screen pixels per stage pixel).

e2e_shots=""  # folder for the screenshots worth keeping (the artifacts)
e2e_shot_count=0
e2e_stage_x=0 e2e_stage_y=0 e2e_stage_sx=1 e2e_stage_sy=1

readonly e2e_title_band=FFCC00
readonly e2e_stage_width=1024 e2e_title_band_height=72

# e2e_screenshot FILE: the whole screen.
e2e_screenshot() {
    import -window root "$1" 2>/dev/null
}

# e2e_keep_screenshot NAME: a numbered artifact of the screen as it is now, its path in e2e_last_shot.
e2e_last_shot=""
e2e_keep_screenshot() {
    e2e_shot_count=$((e2e_shot_count + 1))
    printf -v e2e_last_shot '%s/%02d-%s.png' "$e2e_shots" "$e2e_shot_count" "$1"
    e2e_screenshot "$e2e_last_shot"
}

# e2e_is_blank FILE: fewer than 8 distinct colours.
e2e_is_blank() {
    local colours
    colours=$(convert "$1" -format '%k' info: 2>/dev/null) || return 0
    ((colours < 8))
}

# e2e_find_stage FILE: locates the title band (see above); fails when it is not there.
e2e_find_stage() {
    local box w h x y
    # Band pixels white, everything else black, a black border so that the
    # band never touches a corner; then the bounding box of the white.
    box=$(convert "$1" -alpha off -fuzz 3% -fill black +opaque "#$e2e_title_band" \
        -fill white -opaque "#$e2e_title_band" -bordercolor black -border 1 -format '%@' info: 2>/dev/null) || return 1
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    ((w >= 200 && h >= 10)) || return 1
    e2e_stage_x=$((x - 1))
    e2e_stage_y=$((y - 1))
    e2e_stage_sx=$(awk -v w="$w" -v s="$e2e_stage_width" 'BEGIN { printf "%.4f", w / s }')
    e2e_stage_sy=$(awk -v h="$h" -v s="$e2e_title_band_height" 'BEGIN { printf "%.4f", h / s }')
}

# e2e_stage_point SX SY: prints the screen position "X Y" of a stage position.
e2e_stage_point() {
    awk -v x="$1" -v y="$2" -v ox="$e2e_stage_x" -v oy="$e2e_stage_y" -v sx="$e2e_stage_sx" -v sy="$e2e_stage_sy" \
        'BEGIN { printf "%d %d\n", ox + x * sx + 0.5, oy + y * sy + 0.5 }'
}

# e2e_stage_box SX SY SW SH: ImageMagick crop geometry of a stage rectangle on the screen.
e2e_stage_box() {
    awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v ox="$e2e_stage_x" -v oy="$e2e_stage_y" -v sx="$e2e_stage_sx" -v sy="$e2e_stage_sy" \
        'BEGIN { printf "%dx%d+%d+%d\n", w * sx + 0.5, h * sy + 0.5, ox + x * sx + 0.5, oy + y * sy + 0.5 }'
}

# e2e_colour_at FILE SX SY: the mean colour (RRGGBB) of 3 x 3 screen pixels at a stage position.
e2e_colour_at() {
    local x y
    read -r x y < <(e2e_stage_point "$2" "$3")
    convert "$1" -alpha off -crop "3x3+$((x - 1))+$((y - 1))" +repage -scale '1x1!' -format '%[hex:p{0,0}]' info: 2>/dev/null | cut -c1-6
}

# e2e_colour_near RRGGBB RRGGBB: every channel within 24 of the other's.
e2e_colour_near() {
    local a=$1 b=$2 i d
    [[ ${#a} -eq 6 && ${#b} -eq 6 ]] || return 1
    for i in 0 2 4; do
        d=$((16#${a:i:2} - 16#${b:i:2}))
        ((d > -25 && d < 25)) || return 1
    done
}

# e2e_colours_match FILE "SX SY RRGGBB NAME" ...: every listed place shows its
# colour; the places that do not are left in e2e_detail.
e2e_colours_match() {
    local file=$1 point sx sy want name got bad=()
    shift
    for point in "$@"; do
        read -r sx sy want name <<<"$point"
        got=$(e2e_colour_at "$file" "$sx" "$sy")
        e2e_colour_near "$got" "$want" || bad+=("$name at $sx,$sy is #$got, not #$want")
    done
    if ((${#bad[@]})); then
        e2e_detail=$(IFS=';'; echo "${bad[*]}")
        return 1
    fi
}

# e2e_region FILE SX SY SW SH OUT: the screen pixels of a stage rectangle, as a picture.
e2e_region() {
    convert "$1" -alpha off -crop "$(e2e_stage_box "$2" "$3" "$4" "$5")" +repage "$6" 2>/dev/null
}

# e2e_pictures_differ A B: two pictures of the same size differ in more than 20 pixels.
e2e_pictures_differ() {
    local changed
    changed=$(compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 >/dev/null) || true
    changed=${changed%% *}
    [[ $changed =~ ^[0-9.e+]+$ ]] || return 1
    awk -v n="$changed" 'BEGIN { exit !(n > 20) }'
}

# e2e_click_stage SX SY: a left click at a stage position, through the X server's
# input path: the pointer moves there first, as a user's would.
e2e_click_stage() {
    local x y
    read -r x y < <(e2e_stage_point "$1" "$2")
    xdotool mousemove --sync "$x" "$y"
    sleep 0.1
    xdotool click 1
}
