# shellcheck shell=bash
# The notices over the course, on a desktop with no sound server and no
# browser: a recording and a web page that cannot start are each told to the
# parent over the course, the notice goes by itself, and the movie has its
# input again afterwards.

# The notice's own colour (GtkNoticeOverlay.cpp), which no course uses.
readonly e2e_notice_colour=5B2A86

# e2e_notice_pixels FILE: how many pixels of FILE have the notice's colour.
e2e_notice_pixels() {
    convert "$1" -alpha off -fuzz 3% -fill black +opaque "#$e2e_notice_colour" \
        -fill white -opaque "#$e2e_notice_colour" -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

# e2e_notice_box FILE: ImageMagick geometry of the notice's colour on FILE.
e2e_notice_box() {
    convert "$1" -alpha off -fuzz 3% -fill black +opaque "#$e2e_notice_colour" \
        -fill white -opaque "#$e2e_notice_colour" -format '%@' info: 2>/dev/null
}

e2e_notice_shown() {
    local shot count
    shot=$(e2e_poll_shot)
    e2e_screenshot "$shot" || return 1
    count=$(e2e_notice_pixels "$shot")
    ((count > 5000))
}

e2e_notice_gone() {
    local shot count
    shot=$(e2e_poll_shot)
    e2e_screenshot "$shot" || return 1
    count=$(e2e_notice_pixels "$shot")
    ((count < 50))
}

# e2e_expect_notice_shown NAME LOGTEXT: within 5 s the notice covers part of the
# course (its box is left in e2e_notice_at), and the log has the line it told.
e2e_notice_at=""
e2e_expect_notice_shown() {
    if ! e2e_wait_for 5 e2e_notice_shown; then
        e2e_keep_screenshot "$1-missing"
        e2e_detail="no notice over the course"
        return 1
    fi
    e2e_keep_screenshot "$1"
    e2e_notice_at=$(e2e_notice_box "$e2e_last_shot")
    e2e_detail="notice at $e2e_notice_at"
    e2e_log_has "notice: $2" || { e2e_detail+=", no log line \"notice: $2\""; return 1; }
}

# e2e_expect_notice_gone BEFORE: the notice went by itself within 8 s, and the
# course under it looks as it did in the picture BEFORE (taken before it showed).
e2e_expect_notice_gone() {
    local before=$1 after="$e2e_work/notice-after.png" under_before="$e2e_work/under-before.png"
    local under_after="$e2e_work/under-after.png" started=$SECONDS
    if ! e2e_wait_for 8 e2e_notice_gone; then
        e2e_keep_screenshot notice-stays
        e2e_detail="still shown 8 s later"
        return 1
    fi
    e2e_screenshot "$after"
    convert "$before" -alpha off -crop "$e2e_notice_at" +repage "$under_before" 2>/dev/null &&
        convert "$after" -alpha off -crop "$e2e_notice_at" +repage "$under_after" 2>/dev/null || return 1
    e2e_detail="gone about $((SECONDS - started)) s after it was seen"
    ! e2e_pictures_differ "$under_before" "$under_after"
}

e2e_scenario_notices() {
    echo "--- notices over the course: no sound server, no browser"
    local bundle before="$e2e_work/notice-before.png" empty="$e2e_work/no-applications"
    bundle=$(dirname "$(dirname "$(dirname "$e2e_app")")")
    # The data folders keep the system's mime database (the pictures' loader
    # needs it) and hold no applications.
    mkdir -p "$empty"
    ln -sfn /usr/share/mime "$empty/mime"
    e2e_gate_setting "$bundle" false
    # No sound server at that socket (none is ever started on demand); no
    # handler of web addresses where GIO and xdg-open look, no $BROWSER.
    if ! e2e_launch_drawn notices 20 PULSE_SERVER="unix:$e2e_work/no-sound-server" \
        XDG_DATA_HOME="$empty" XDG_DATA_DIRS="$empty" BROWSER=gg-no-browser; then
        e2e_fail "a recording that cannot start is told over the course" "no picture after the launch"
        e2e_app_stop
        return
    fi
    e2e_screenshot "$before"
    e2e_press doStartRec
    e2e_check "a recording that cannot start is told over the course, with the reason in the log" \
        e2e_expect_notice_shown notice-recording "The microphone could not be started"
    e2e_check "the recording failed for want of a sound server" e2e_log_has "failed to get default input device"
    e2e_check "a click while the notice shows reaches the movie" \
        e2e_expect_lip_sync lipSyncRocket "$(e2e_lip_sync_text "$e2e_project_dir/tests/course/board/LipSync/rocket.txt")"
    e2e_check "the notice goes by itself and leaves the course as it was" e2e_expect_notice_gone "$before"
    e2e_check "a click after the notice reaches the movie" \
        e2e_expect_lip_sync lipSyncHello "$(e2e_lip_sync_text "$e2e_project_dir/tests/course/board/LipSync/hello.txt")"

    e2e_screenshot "$before"
    e2e_press goWeb
    e2e_check "a web page that no browser opens is told over the course" \
        e2e_expect_notice_shown notice-web-page "No web browser could be started"
    e2e_check "GIO and then xdg-open were tried for it" e2e_log_has "cannot start the browser for $e2e_web_address"
    e2e_check "that notice goes by itself as well" e2e_expect_notice_gone "$before"
    e2e_app_stop
}
