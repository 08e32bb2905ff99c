#!/usr/bin/env bash
# Installs every package that building, running and testing need (Debian 12).
# Safe to run again: apt-get skips what is there.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build pkg-config git ca-certificates
    # the Debian package (scripts/package-test.sh)
    debhelper lintian iproute2
    clang libclang-rt-14-dev
    libcrypto++-dev libsoup-3.0-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # test oracles
    zlib1g-dev libssl-dev
    # desktop platform
    libgtk-3-dev libwebkit2gtk-4.1-dev libepoxy-dev nlohmann-json3-dev nodejs npm
    # LZMA-compressed movies, read for what the canvas renderer cannot draw
    liblzma-dev
    # the desktop's files: the icon drawn at build time, and their validators
    librsvg2-bin desktop-file-utils appstream file man-db
    # the settings' schema compiled at build time, gsettings in its tests
    libglib2.0-bin
    # audio
    libpulse-dev pulseaudio pulseaudio-utils
    libavcodec-dev libavformat-dev libswresample-dev libavutil-dev ffmpeg
    # running without a display, and the end-to-end tests
    xvfb xauth dbus-daemon weston openbox xdotool x11-apps x11-utils imagemagick wmctrl xdg-utils sox espeak-ng gdb
    # lint; ESLint's default formatter needs the modules its package only
    # recommends (Debian's npm would bring them, but a Node.js installed
    # otherwise leaves npm out)
    shellcheck clang-tidy clang-format eslint node-chalk node-strip-ansi node-text-table
    # the launch benchmarks' CPU load; the regression pictures' test.toml (tomlq)
    stress-ng yq
)

missing=()
for p in "${packages[@]}"; do
    # A Node.js installed otherwise (one that brings its own npm) serves as well;
    # Debian's npm package would conflict with it.
    if [[ $p == nodejs || $p == npm ]] && command -v node >/dev/null && command -v npm >/dev/null; then
        continue
    fi
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""
    [[ $(id -u) -ne 0 ]] && SUDO=sudo
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
