# shellcheck shell=bash
# The picture course (tests/course/picture/): a plain main movie that loads,
# from the content container, a movie of what Ruffle's canvas renderer draws
# wrongly (a drop shadow, a glow, a bevel, the invert blend mode, a linear-RGB
# gradient, a non-zero star). Only by reading the container's movies can the
# Flash view tell that this course needs the faithful path (wgpu-webgl without
# compositing): it takes it, logged once, and the stage looks as that path
# forced by the variables draws it. The canvas renderer forced on the same
# course differs clearly in every effect's panel: the movie shows what canvas
# loses, so the first comparison has teeth. GG_E2E_PICTURE_APP is the course's
# bundle's executable.

e2e_faithful_max_differing=0.03  # share of the stage's pixels, as renderer.sh's
e2e_faithful_min_lost=0.04       # share of each effect's panel that canvas must draw otherwise

# Each effect's panel below its name, in stage pixels (tests/course/picture/
# movies/Layout.h: Effects.swf at 0, 72; panel (c, r) at 16 + 336 c, 12 + 342 r).
e2e_faithful_panels=(
    "drop-shadow 16 124 320 290"
    "glow 352 124 320 290"
    "bevel 688 124 320 290"
    "invert-blend 16 466 320 290"
    "linear-rgb-gradient 352 466 320 290"
    "non-zero-star 688 466 320 290"
)
# Plain colours of the contained movie that every renderer draws alike: the
# paper between two panels, the middle of the shadowed square.
e2e_faithful_loaded_colours=(
    "344 300 F4F1E8 paper"
    "166 259 0074D9 shadowed-square"
)

# e2e_faithful_shot NAME [VAR=VALUE...]: launches the picture course, waits for
# the contained movie, and leaves the stage's pixels in $e2e_work/NAME.png and
# each panel's in $e2e_work/NAME-PANEL.png.
e2e_faithful_shot() {
    local name=$1 panel box
    shift
    e2e_app_start "$name" "$@"
    if ! e2e_window=$(e2e_find_window "$e2e_app_pid" 20) || ! e2e_wait_stage "$e2e_window" 40 ||
        ! e2e_wait_colours 10 "${e2e_faithful_loaded_colours[@]}"; then
        e2e_keep_screenshot "$name-no-picture"
        e2e_app_stop
        return 1
    fi
    sleep 1  # the filters drawn
    # A start of the player that traps restarts the page (renderer.sh): the
    # picture compared is the one drawn anew.
    if ! e2e_wait_colours 40 "${e2e_faithful_loaded_colours[@]}"; then
        e2e_keep_screenshot "$name-no-picture"
        e2e_app_stop
        return 1
    fi
    e2e_keep_screenshot "$name"
    e2e_region "$e2e_last_shot" 0 0 1024 768 "$e2e_work/$name.png"
    for panel in "${e2e_faithful_panels[@]}"; do
        read -r -a box <<<"$panel"
        e2e_region "$e2e_last_shot" "${box[@]:1}" "$e2e_work/$name-${box[0]}.png"
    done
    e2e_app_stop
}

# e2e_faithful_share A B: the share of pixels that differ beyond renderer.sh's colour fuzz.
e2e_faithful_share() {
    local differing total
    differing=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 >/dev/null) || true
    differing=${differing%% *}
    total=$(convert "$1" -format '%[fx:w*h]' info: 2>/dev/null)
    [[ $differing =~ ^[0-9.e+]+$ && $total =~ ^[0-9]+$ ]] || return 1
    awk -v d="$differing" -v t="$total" 'BEGIN { printf "%.4f\n", d / t }'
}

e2e_faithful_logged_once() {
    local lines
    lines=$(grep -c 'Flash view: renderer ' "$e2e_shots/faithful-chosen.log")
    e2e_detail="$(grep -m1 'Flash view: renderer ' "$e2e_shots/faithful-chosen.log") ($lines lines)"
    ((lines == 1)) && grep -q 'Flash view: renderer wgpu-webgl' "$e2e_shots/faithful-chosen.log"
}

e2e_faithful_same_as_forced() {
    local share
    share=$(e2e_faithful_share "$e2e_work/faithful-chosen.png" "$e2e_work/faithful-forced.png") ||
        { e2e_detail="the pictures could not be compared"; return 1; }
    e2e_detail=$(awk -v s="$share" 'BEGIN { printf "%.2f %% of the stage differs", 100 * s }')
    awk -v s="$share" -v m="$e2e_faithful_max_differing" 'BEGIN { exit !(s <= m) }'
}

e2e_faithful_canvas_loses_each_effect() {
    local panel name share shares=() lost=0
    for panel in "${e2e_faithful_panels[@]}"; do
        name=${panel%% *}
        share=$(e2e_faithful_share "$e2e_work/faithful-canvas-$name.png" "$e2e_work/faithful-forced-$name.png") ||
            share=0
        shares+=("$name $(awk -v s="$share" 'BEGIN { printf "%.1f %%", 100 * s }')")
        awk -v s="$share" -v m="$e2e_faithful_min_lost" 'BEGIN { exit !(s >= m) }' && lost=$((lost + 1))
    done
    e2e_detail=$(IFS=','; echo "${shares[*]}")
    ((lost == ${#e2e_faithful_panels[@]}))
}

e2e_scenario_faithful() {
    if [[ -z ${GG_E2E_PICTURE_APP:-} ]]; then
        echo "--- the picture course: not run (GG_E2E_PICTURE_APP unset)"
        return
    fi
    local test_course_app=$e2e_app
    e2e_app=$(realpath "$GG_E2E_PICTURE_APP")
    echo "--- the picture course: the faithful path for a container's effects"
    local chosen=0 forced=0 canvas=0
    e2e_faithful_shot faithful-chosen && chosen=1
    e2e_faithful_shot faithful-forced GG_FLASH_RENDERER=wgpu-webgl GG_FLASH_COMPOSITING=off && forced=1
    e2e_faithful_shot faithful-canvas GG_FLASH_RENDERER=canvas GG_FLASH_COMPOSITING=off && canvas=1
    e2e_app=$test_course_app

    e2e_check "a container's movie with effects: the wgpu-webgl renderer, logged once" e2e_faithful_logged_once
    local same="the stage looks as the faithful path forced draws it"
    local teeth="canvas forced draws every effect's panel otherwise"
    if ((chosen && forced)); then
        e2e_check "$same" e2e_faithful_same_as_forced
    else
        e2e_fail "$same" "no picture of the contained movie (chosen $chosen, forced $forced)"
    fi
    if ((canvas && forced)); then
        e2e_check "$teeth" e2e_faithful_canvas_loses_each_effect
    else
        e2e_fail "$teeth" "no picture of the contained movie (canvas $canvas, forced $forced)"
    fi
}
