#!/usr/bin/env bash
# Builds the Debian package without network, checks it with lintian,
# installs it with apt-get, runs the installed program on the lesson course
# (tests/e2e, scenario "installed"), and purges it, leaving no file behind.
#   scripts/package-test.sh [OUTPUT_DIR]     (default: build-package/)
# Needs root (apt-get) and a machine that may install packages: CI's.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD

bash scripts/install-deps.sh
out=$(realpath -m "${1:-build-package}")
rm -rf "$out"
mkdir -p "$out"

# The one step with network: the pinned player, unpacked by npm ci.
ruffle_work=$out/ruffle
mkdir -p "$ruffle_work"
cp platform/linux/flashview/ruffle/package.json platform/linux/flashview/ruffle/package-lock.json "$ruffle_work"
(cd "$ruffle_work" && npm ci --cache="$out/npm-cache" --ignore-scripts --no-audit --no-fund --loglevel=error)
export GG_RUFFLE_DIR=$ruffle_work/node_modules/@ruffle-rs/ruffle

# The other offline source: the npm cache that fetch filled, with no network.
offline=$out/offline-npm-cache
unshare -n cmake -S . -B "$offline" -G Ninja -DGG_NPM_CACHE="$out/npm-cache" -DGG_TESTS=OFF -DGG_BENCH=OFF >/dev/null
unshare -n cmake --build "$offline" --target gg_flash_player_plugins
test -f "$offline/RhymeRockets.app/Contents/PlugIns/Flash Player11.plugin/ruffle/ruffle.js"
echo "PASS: the player is laid out from the npm cache without network"
rm -rf "$offline"

# The package is built from a clean copy of the tree (dpkg-buildpackage
# writes its results beside the source folder) in a network namespace of its
# own: nothing but the loopback interface, which the unit tests' local
# servers use.
src=$out/rhyme-rockets
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$src"
else
    tar --exclude='./build*' --exclude=./node_modules -cf - . | tar -xf - -C "$src"
fi
(cd "$src" && DEB_BUILD_OPTIONS="parallel=${GG_PACKAGE_JOBS:-$(nproc)}" \
    unshare -n sh -c 'ip link set lo up && exec dpkg-buildpackage -us -uc -b')
deb=$(ls "$out"/rhyme-rockets_*.deb)
echo "package: $deb"

lintian --fail-on error --tag-display-limit 0 "$deb"

status=0
apt-get install -y --no-install-recommends "$deb"
installed_files=$(dpkg-query -L rhyme-rockets)
E2E_SCENARIOS=installed bash tests/e2e/run.sh /usr/bin/rhyme-rockets "$out/e2e-artifacts" || status=1

DEBIAN_FRONTEND=noninteractive apt-get purge -y rhyme-rockets
left=()
while IFS= read -r path; do
    [[ -n $path && -e $path && ! -d $path ]] && left+=("$path")
done <<<"$installed_files"
[[ -e /usr/lib/rhyme-rockets ]] && left+=(/usr/lib/rhyme-rockets)
if ((${#left[@]})); then
    echo "FAIL: purging the package left ${left[*]}"
    status=1
else
    echo "PASS: purging the package leaves none of its files"
fi
cd "$project"
exit $status
