#!/usr/bin/env bash
# Builds the Debian packages (rhyme-rockets and rhyme-rockets-tools) without
# network, checks them with lintian (no error, no warning), installs the tools
# alone and runs them, installs the application and runs it on the lesson course
# (tests/e2e, scenario "installed"), and purges both, leaving no file behind.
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
app_deb=$(ls "$out"/rhyme-rockets_*.deb)
tools_deb=$(ls "$out"/rhyme-rockets-tools_*.deb)
echo "packages: $app_deb $tools_deb"

lintian --fail-on error,warning --tag-display-limit 0 "$app_deb" "$tools_deb"

status=0
fail() { echo "FAIL: $*"; status=1; }

# The split: the course tools and their manual pages in one package, all
# the rest in the other, and the application recommending what it talks to.
tools_listing=$(dpkg-deb -c "$tools_deb" | awk '{print $NF}' | grep -v '/$' | sed 's|^\./||' | grep -v '^usr/share/doc/' | LC_ALL=C sort)
expected_tools=$(printf '%s\n' usr/bin/glyphgrove-lipsync usr/bin/glyphgrove-pack \
    usr/share/man/man1/glyphgrove-lipsync.1.gz usr/share/man/man1/glyphgrove-pack.1.gz)
[[ $tools_listing == "$expected_tools" ]] || fail "rhyme-rockets-tools holds '$tools_listing', expected '$expected_tools'"
app_listing=$(dpkg-deb -c "$app_deb")
grep -q glyphgrove- <<<"$app_listing" && fail "rhyme-rockets holds course tools too"
grep -q 'usr/bin/rhyme-rockets$' <<<"$app_listing" || fail "rhyme-rockets holds no launcher"
recommends=$(dpkg-deb -f "$app_deb" Recommends)
[[ $recommends == "pulseaudio | pipewire-pulse, xdg-utils" ]] || fail "rhyme-rockets recommends '$recommends'"

# The tools alone, without the application, as an author runs them.
apt-get install -y --no-install-recommends "$tools_deb"
tools_files=$(dpkg-query -L rhyme-rockets-tools)
work=$(mktemp -d)
mkdir -p "$work/movies/data/wrapper/swf"
printf 'menu movie' >"$work/movies/data/wrapper/swf/Menu.swf"
printf '1 2 3\n' >"$work/hello.txt"
if /usr/bin/glyphgrove-pack build "$work/movies" "$work/glyphgrove.bin" >/dev/null &&
    /usr/bin/glyphgrove-pack verify "$work/glyphgrove.bin" "$work/movies" >/dev/null &&
    [[ $(/usr/bin/glyphgrove-pack cat "$work/glyphgrove.bin" file:///c/data/wrapper/swf/Menu.swf) == "menu movie" ]] &&
    /usr/bin/glyphgrove-lipsync "$work/hello.txt" "$work/hello.LIP" && [[ -s $work/hello.LIP ]]; then
    echo "PASS: the installed course tools pack, check and read a container and make a lip-sync file"
else
    fail "the installed course tools do not work"
fi
rm -rf "$work"

apt-get install -y --no-install-recommends "$app_deb"
app_files=$(dpkg-query -L rhyme-rockets)
E2E_SCENARIOS=installed bash tests/e2e/run.sh /usr/bin/rhyme-rockets "$out/e2e-artifacts" || status=1

DEBIAN_FRONTEND=noninteractive apt-get purge -y rhyme-rockets rhyme-rockets-tools
left=()
while IFS= read -r path; do
    [[ -n $path && -e $path && ! -d $path ]] && left+=("$path")
done <<<"$app_files"$'\n'"$tools_files"
[[ -e /usr/lib/rhyme-rockets ]] && left+=(/usr/lib/rhyme-rockets)
if ((${#left[@]})); then
    fail "purging the packages left ${left[*]}"
else
    echo "PASS: purging the packages leaves none of their files"
fi
cd "$project"
exit $status
