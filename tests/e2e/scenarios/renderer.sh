# The player's renderer: the one the application chooses draws the course as
# Ruffle's default renderer (wgpu on WebGL) does, but for antialiased edges.

# e2e_course_picture NAME [VAR=VALUE...]: launches the course, waits for the
# menu, and leaves the stage's pixels in $e2e_shots/NAME-stage.png.
e2e_course_picture() {
    local name=$1
    shift
    e2e_launch_drawn "$name" 30 "$@" || return 1
    e2e_screenshot "$e2e_shots/$name.png" &&
        e2e_region "$e2e_shots/$name.png" 0 0 1024 768 "$e2e_shots/$name-stage.png"
    local status=$?
    e2e_app_stop
    return $status
}

# e2e_pictures_alike A B PERCENT: pictures of the same size differ (by more than
# a tenth of the range) in at most PERCENT % of their pixels.
e2e_pictures_alike() {
    local changed total
    changed=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 >/dev/null) || true
    changed=${changed%% *}
    total=$(identify -format '%[fx:w*h]' "$1" 2>/dev/null)
    [[ $changed =~ ^[0-9.e+]+$ && $total =~ ^[0-9]+$ ]] || { e2e_detail="could not compare: $changed"; return 1; }
    e2e_detail=$(awk -v c="$changed" -v t="$total" 'BEGIN { printf "%.2f %% of the pixels differ", 100 * c / t }')
    awk -v c="$changed" -v t="$total" -v p="$3" 'BEGIN { exit !(100 * c / t <= p) }'
}

e2e_scenario_renderer() {
    echo "--- the renderer against Ruffle's default"
    if ! e2e_course_picture renderer-chosen || ! e2e_course_picture renderer-default GG_FLASH_RENDERER=wgpu-webgl; then
        e2e_fail "the chosen renderer draws the course as the default one does" "no picture after a launch"
        return
    fi
    e2e_check "the chosen renderer draws the course as the default one does" \
        e2e_pictures_alike "$e2e_shots/renderer-chosen-stage.png" "$e2e_shots/renderer-default-stage.png" 2
}
