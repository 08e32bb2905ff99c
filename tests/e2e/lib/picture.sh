# shellcheck shell=bash
# Waiting for the movie's picture: the stage drawn, scaled to fit the window's
# content (letterboxed, centred), on a screenshot of the whole screen.

e2e_poll_shot() { echo "$e2e_work/poll.png"; }

# e2e_stage_fits WIN: a fresh screenshot shows the stage fitted into WIN's
# content area (within 3 pixels); e2e_find_stage's figures are then set for it.
e2e_stage_fits() {
    local shot x y w h
    shot=$(e2e_poll_shot)
    read -r x y w h < <(e2e_window_geometry "$1") || return 1
    e2e_screenshot "$shot" || return 1
    e2e_is_blank "$shot" && return 1
    e2e_find_stage "$shot" || return 1
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v ox="$e2e_stage_x" -v oy="$e2e_stage_y" \
        -v sx="$e2e_stage_sx" -v sy="$e2e_stage_sy" '
        function abs(v) { return v < 0 ? -v : v }
        BEGIN {
            s = w / 1024 < h / 768 ? w / 1024 : h / 768
            ex = x + (w - 1024 * s) / 2
            ey = y + (h - 768 * s) / 2
            exit !(abs(ox - ex) <= 3 && abs(oy - ey) <= 3 && abs(sx * 1024 - s * 1024) <= 3 && abs(sy * 72 - s * 72) <= 3)
        }'
}

# e2e_wait_stage WIN SECONDS: polls e2e_stage_fits; on success the last
# screenshot is e2e_poll_shot's file.
e2e_wait_stage() {
    local deadline=$((SECONDS + $2))
    until e2e_stage_fits "$1"; do
        ((SECONDS < deadline)) || return 1
        e2e_alive "$e2e_app_pid" || return 1
        sleep 0.2
    done
}

# e2e_wait_colours SECONDS "SX SY RRGGBB NAME"...: polls screenshots until every place shows its colour.
e2e_wait_colours() {
    local deadline=$((SECONDS + $1)) shot
    shift
    shot=$(e2e_poll_shot)
    while :; do
        e2e_screenshot "$shot" && e2e_colours_match "$shot" "$@" && return 0
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}
