# shellcheck shell=bash
# The rendering path that the Flash view chooses draws the course's menu as
# the player's own renderer choice under the web engine's compositing does:
# the two pictures of the stage differ in antialiased edges only (a small
# share of pixels beyond a colour fuzz). The virtual screen's GL is Mesa's
# software rasterizer (Xvfb has no direct rendering), so the path chosen is
# the one for software GL, logged once.

e2e_renderer_max_differing=0.03  # share of the stage's pixels

# e2e_renderer_shot NAME OUT [VAR=VALUE...]: launches, waits for the menu, and
# leaves the stage's pixels in OUT.
e2e_renderer_shot() {
    local name=$1 out=$2
    shift 2
    e2e_app_start "$name" "$@"
    if ! e2e_window=$(e2e_find_window "$e2e_app_pid" 20) || ! e2e_wait_stage "$e2e_window" 40 ||
        ! e2e_wait_colours 10 "${e2e_menu_colours[@]}"; then
        e2e_keep_screenshot "$name-no-picture"
        e2e_app_stop
        return 1
    fi
    sleep 1  # the menu's picture settled
    # Ruffle's own default renderer (the reference) now and then traps in its
    # start (docs/design/flash-view.md); the view then starts the page again
    # by design, and the picture compared is the menu drawn anew.
    if ! e2e_wait_colours 40 "${e2e_menu_colours[@]}"; then
        e2e_keep_screenshot "$name-no-picture"
        e2e_app_stop
        return 1
    fi
    e2e_keep_screenshot "$name"
    e2e_region "$e2e_last_shot" 0 0 1024 768 "$out"
    e2e_app_stop
}

e2e_expect_same_picture() {
    local chosen="$e2e_work/renderer-chosen.png" players="$e2e_work/renderer-players.png" differing total
    if ! e2e_renderer_shot renderer-chosen "$chosen"; then
        e2e_detail="no menu under the renderer asked for"
        return 1
    fi
    if ! e2e_renderer_shot renderer-players-own "$players" GG_FLASH_RENDERER=default GG_FLASH_COMPOSITING=on; then
        e2e_detail="no menu under the player's own choice"
        return 1
    fi
    differing=$(compare -metric AE -fuzz 10% "$chosen" "$players" null: 2>&1 >/dev/null) || true
    differing=${differing%% *}
    total=$(convert "$chosen" -format '%[fx:w*h]' info: 2>/dev/null)
    if [[ ! $differing =~ ^[0-9.e+]+$ || ! $total =~ ^[0-9]+$ ]]; then
        e2e_detail="the pictures could not be compared ($differing, $total)"
        return 1
    fi
    e2e_detail=$(awk -v d="$differing" -v t="$total" 'BEGIN { printf "%d of %d pixels differ (%.2f %%)", d, t, 100 * d / t }')
    awk -v d="$differing" -v t="$total" -v m="$e2e_renderer_max_differing" 'BEGIN { exit !(d / t <= m) }'
}

e2e_software_path_logged_once() {
    local log="$e2e_shots/renderer-chosen.log" lines
    lines=$(grep -c 'Flash view: renderer ' "$log")
    e2e_detail="$(grep -m1 'Flash view: renderer ' "$log") ($lines lines)"
    ((lines == 1)) && grep -q "Flash view: renderer canvas, compositing off: the course's movies use nothing canvas lacks$" "$log"
}

e2e_scenario_renderer() {
    echo "--- the player's renderer"
    e2e_check "the path chosen draws the menu as the player's own choice under compositing does" e2e_expect_same_picture
    e2e_check "software GL: the canvas renderer without compositing, logged once" e2e_software_path_logged_once
}
