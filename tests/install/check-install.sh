#!/usr/bin/env bash
# The install layout: cmake --install of a built tree into a fresh DESTDIR,
# with --strip, and what the desktop's tools say of what lands there.
#
#   bash tests/install/check-install.sh BUILD_DIR APP_ID VERSION
#
# Prints PASS or FAIL per check and "N passed, M failed"; non-zero when any failed.
set -uo pipefail

build=$1 app_id=$2 version=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../e2e/lib/checks.sh
source "$here/../e2e/lib/checks.sh"

dest=$(mktemp -d /tmp/gg-install.XXXXXX)
trap 'rm -rf "$dest"' EXIT
prefix=/usr
root=$dest$prefix
bundle=$root/lib/rhyme-rockets/RhymeRockets.app
launcher=$root/bin/rhyme-rockets

installs() {
    local log
    log=$(DESTDIR=$dest cmake --install "$build" --prefix "$prefix" --strip 2>&1) || { e2e_detail=$log; return 1; }
}

has_layout() {
    local path missing=()
    for path in \
        bin/rhyme-rockets \
        lib/rhyme-rockets/RhymeRockets.app/Contents/MacOS/RhymeRockets \
        "lib/rhyme-rockets/RhymeRockets.app/Contents/PlugIns/Flash Player11.plugin/player.html" \
        "lib/rhyme-rockets/RhymeRockets.app/Contents/PlugIns/Flash Player11.plugin/ruffle/ruffle.js" \
        "lib/rhyme-rockets/RhymeRockets.app/Contents/PlugIns/Flash Player10.plugin/ruffle/ruffle.js" \
        "share/applications/$app_id.desktop" \
        "share/metainfo/$app_id.metainfo.xml" \
        "share/icons/hicolor/scalable/apps/$app_id.svg" \
        "share/icons/hicolor/256x256/apps/$app_id.png" \
        share/rhyme-rockets/screenshots/lesson.png \
        share/man/man1/rhyme-rockets.1; do
        [[ -e $root/$path ]] || missing+=("$path")
    done
    e2e_detail=${missing[*]:+missing: ${missing[*]}}
    ((${#missing[@]} == 0))
}

# Everything lands under DESTDIR + prefix, nothing beside it.
stays_in_prefix() {
    local stray
    stray=$(find "$dest" -mindepth 1 -maxdepth 1 ! -name "${prefix#/}")
    e2e_detail=$stray
    [[ -z $stray ]]
}

one_player_copy() {
    local copies link
    copies=$(find "$bundle" -name ruffle.js -type f | wc -l)
    link=$(readlink "$bundle/Contents/PlugIns/Flash Player10.plugin")
    e2e_detail="$copies copy of ruffle.js; Flash Player10.plugin -> ${link:-(no link)}"
    ((copies == 1)) && [[ $link == "Flash Player11.plugin" ]]
}

executable_stripped() {
    e2e_detail=$(file -b "$bundle/Contents/MacOS/RhymeRockets")
    [[ $e2e_detail == *ELF* && $e2e_detail == *", stripped"* ]]
}

desktop_entry_valid() {
    local entry=$root/share/applications/$app_id.desktop
    e2e_detail=$(desktop-file-validate "$entry" 2>&1) || return 1
    grep -qx "Exec=$prefix/bin/rhyme-rockets" "$entry" || { e2e_detail="Exec is $(grep ^Exec= "$entry")"; return 1; }
    if ! { grep -qx "StartupWMClass=$app_id" "$entry" && grep -qx "Icon=$app_id" "$entry"; }; then
        e2e_detail="Icon or StartupWMClass is not $app_id"
        return 1
    fi
}

metainfo_valid() {
    local metainfo=$root/share/metainfo/$app_id.metainfo.xml newest
    # No network: the screenshot's and home page's addresses are not fetched.
    e2e_detail=$(appstreamcli validate --no-net "$metainfo" 2>&1) || return 1
    newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
    e2e_detail="newest release $newest, project version $version"
    [[ $newest == "$version" ]]
}

icons_in_every_size() {
    local size found wrong=()
    for size in 16 22 24 32 48 64 128 256 512; do
        found=$(file -b "$root/share/icons/hicolor/${size}x$size/apps/$app_id.png" 2>&1)
        [[ $found == *"PNG image data, $size x $size"* ]] || wrong+=("$size: $found")
    done
    e2e_detail=${wrong[*]:-}
    ((${#wrong[@]} == 0))
}

# Its letters are drawn: text would need a font that may not be installed.
icon_needs_no_font() {
    local svg=$root/share/icons/hicolor/scalable/apps/$app_id.svg
    e2e_detail=$(grep -n -e '<text' -e 'font-' "$svg")
    [[ -z $e2e_detail ]]
}

schema_installed() {
    local schemas=$root/share/glib-2.0/schemas
    e2e_detail=$(glib-compile-schemas --strict --dry-run "$schemas" 2>&1) || return 1
    grep -q '<key name="parental-gate" type="b">' "$schemas/$app_id.gschema.xml" &&
        [[ -f $bundle/Contents/Resources/schemas/gschemas.compiled ]]
}

manual_renders() {
    e2e_detail=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man1/rhyme-rockets.1" 2>&1 >/dev/null)
    [[ -z $e2e_detail ]]
}

# The launcher's own options end at once with status 0 and never start the
# application (which, without a display, would end with status 1).
launcher_answers() {
    local option=$1 expected=$2 output status
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$launcher" "$option" 2>&1)
    status=$?
    e2e_detail="status $status: $(head -n1 <<<"$output")"
    ((status == 0)) && grep -qF -- "$expected" <<<"$output"
}

# Any other argument is refused in one line on standard error with status 2,
# again without starting the application.
launcher_refuses() {
    local output status
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$launcher" "$@" 2>&1 >/dev/null)
    status=$?
    e2e_detail="status $status: $output"
    ((status == 2)) && [[ $(wc -l <<<"$output") -eq 1 && $output == "rhyme-rockets: unknown option '$1'"* ]]
}

# The bundle's executable refuses every argument as the launcher does, before
# GTK could take one of its own options (without a display it would end with
# status 1).
bundle_refuses() {
    local output status
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$bundle/Contents/MacOS/RhymeRockets" "$@" 2>&1 >/dev/null)
    status=$?
    e2e_detail="status $status: $output"
    ((status == 2)) && [[ $(wc -l <<<"$output") -eq 1 && $output == "RhymeRockets: unknown option '$1'"* ]]
}

# The launcher names the argument it refuses as it was given, escapes and all.
launcher_refuses_verbatim() {
    local output status
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$launcher" "$@" 2>&1 >/dev/null)
    status=$?
    e2e_detail="status $status: $output"
    ((status == 2)) && [[ $output == *"'${*: -1}' (see rhyme-rockets --help)" ]]
}

if e2e_check "cmake --install --strip into DESTDIR" installs; then
    e2e_check "the bundle, launcher, desktop entry, metainfo, icons and manual are in their FHS places" has_layout
    e2e_check "nothing is installed outside the prefix" stays_in_prefix
    e2e_check "one copy of the player, the earlier systems' plug-in folder a link to it" one_player_copy
    e2e_check "the installed executable is stripped" executable_stripped
    e2e_check "desktop-file-validate accepts the desktop entry" desktop_entry_valid
    e2e_check "appstreamcli validate accepts the metainfo, whose newest release is this version" metainfo_valid
    e2e_check "the raster icon is there in every size from 16 to 512 px" icons_in_every_size
    e2e_check "the icon's letters need no font" icon_needs_no_font
    e2e_check "the settings' schema is installed for gsettings and compiled into the bundle" schema_installed
    e2e_check "the manual page renders without warnings" manual_renders
    e2e_check "rhyme-rockets --help answers without starting the course" launcher_answers --help "Usage: rhyme-rockets"
    e2e_check "rhyme-rockets --version answers without starting the course" launcher_answers --version "rhyme-rockets $version"
    for refused in --fullscreen -x --display=:9 course.swf ""; do
        e2e_check "rhyme-rockets refuses '$refused' in one line with status 2" launcher_refuses "$refused"
    done
    e2e_check "rhyme-rockets refuses a second argument after an unknown one" launcher_refuses --bogus --help
    for escaped in '\c' '-\n' '--x\tz%s'; do
        e2e_check "rhyme-rockets names '$escaped' as given" launcher_refuses_verbatim "$escaped"
    done
    for own in --help -h --version; do
        e2e_check "rhyme-rockets refuses an argument after $own" launcher_refuses_verbatim "$own" extra
    done
    for gtk in --display=:9 "--gtk-module=libnone.so" --sync x; do
        e2e_check "the bundle's executable refuses '$gtk' in one line with status 2" bundle_refuses "$gtk"
    done
fi
e2e_summary
