#!/usr/bin/env bash
# End-to-end tests of the built bundle: a real window on a virtual X screen with
# openbox, the real Flash view and player, and a private PulseAudio server with
# a virtual microphone. The course is driven as a user would drive it, by
# clicks through the X server's input path.
#
#   bash tests/e2e/run.sh BUNDLE/Contents/MacOS/RhymeRockets [ARTIFACT_DIR]
#   E2E_SCENARIOS=installed bash tests/e2e/run.sh /usr/bin/rhyme-rockets [ARTIFACT_DIR]
#
# Screenshots, the application's output and the recorded sound are kept in
# ARTIFACT_DIR (default: e2e-artifacts in the build tree that holds the bundle).
# Every check prints PASS or FAIL; the last line is "N passed, M failed", and
# the status is non-zero when any check failed. With GG_E2E_SKIP set (to the
# reason) the suite is skipped with status 77. E2E_SCENARIOS="course emulated_full_screen"
# (say) runs only those scenarios. GG_E2E_APP_ID is the application id (the
# window's class).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=env.sh
source "$here/env.sh"
for part in "$here"/lib/{checks,app,window,screen,picture,audio,browser,course,lessons}.sh "$here"/scenarios/*.sh; do
    # shellcheck disable=SC1090
    source "$part"
done

if (($# < 1)); then
    echo "usage: $0 BUNDLE/Contents/MacOS/EXECUTABLE [ARTIFACT_DIR]" >&2
    exit 2
fi
if [[ -n ${GG_E2E_SKIP:-} ]]; then
    echo "SKIP: $GG_E2E_SKIP"
    exit 77
fi

e2e_app=$(realpath "$1")
e2e_shots=${2:-$(realpath -m "$(dirname "$e2e_app")/../../../e2e-artifacts")}
rm -rf "$e2e_shots"
mkdir -p "$e2e_shots"

trap 'e2e_app_stop; e2e_env_end' EXIT
trap 'exit 130' INT TERM

e2e_tools_present() {
    local tool missing=()
    for tool in Xvfb openbox xdotool xprop xwininfo wmctrl import convert compare \
        pulseaudio pactl paplay parec sox ffmpeg ffprobe dbus-daemon; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    # shellcheck disable=SC2034 # the report of the check that calls this reads it
    e2e_detail=${missing[*]:+missing: ${missing[*]}}
    ((${#missing[@]} == 0))
}

started=$SECONDS
echo "e2e: $e2e_app; artifacts in $e2e_shots"
if ! e2e_check "the test tools are installed (scripts/install-deps.sh)" e2e_tools_present ||
    ! e2e_check "the application's executable is built" test -x "$e2e_app" ||
    ! e2e_check "the private PulseAudio server starts" e2e_env_begin ||
    ! e2e_check "a stand-in browser is the default for web addresses" e2e_browser_install ||
    ! e2e_check "a 1280x800 virtual screen with a window manager starts" e2e_display_start 1280x800; then
    e2e_summary
    exit 1
fi

# E2E_SCENARIOS picks some of them, for working on one.
scenarios=${E2E_SCENARIOS:-course lessons notices fs_exit window_close window_destroyed desktop renderer faithful storage emulated_full_screen}
for scenario in course lessons notices fs_exit window_close window_destroyed desktop renderer faithful installed storage; do
    [[ " $scenarios " == *" $scenario "* ]] && "e2e_scenario_$scenario"
done
if [[ " $scenarios " == *" emulated_full_screen "* ]] &&
    e2e_check "a 1024x768 virtual screen with a window manager starts" e2e_display_start 1024x768; then
    e2e_scenario_emulated_full_screen
fi

echo "e2e: $((SECONDS - started)) s"
e2e_summary
