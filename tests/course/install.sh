#!/bin/bash
# The tools' install component: both tools in bin/, each answering --help and
# --version, each with a manual page that carries every option of its --help.
# usage: install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/gg-tools-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --component tools >/dev/null
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
for tool in glyphgrove-pack glyphgrove-lipsync; do
    exe=$prefix/bin/$tool
    page=$prefix/share/man/man1/$tool.1
    [ -x "$exe" ] || { fail "$tool not installed in bin/"; continue; }
    help=$("$exe" --help) || fail "$tool --help fails"
    version=$("$exe" --version) || fail "$tool --version fails"
    [[ $version =~ ^$tool\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$tool --version says '$version'"
    [ -f "$page" ] || { fail "$tool.1 not installed"; continue; }
    head -1 "$page" | grep -q "^\.TH $tool 1 " || fail "$tool.1 does not start with its title line"
    grep -q "^\.SH SYNOPSIS" "$page" || fail "$tool.1 has no synopsis"
    # roff escapes the hyphens of options.
    while read -r option; do
        grep -qF -- "${option//-/\\-}" "$page" || fail "$tool.1 lacks $option"
    done < <(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
done
# Nothing else comes with the component: the bundle is the application's.
extra=$(find "$prefix" -type f -printf '%P\n' | grep -v -e '^bin/glyphgrove-' -e '^share/man/man1/glyphgrove-' || true)
[ -z "$extra" ] || fail "the tools component installs more: $extra"
[ "$failures" -eq 0 ] || exit 1
echo "tools install: all checks passed"
