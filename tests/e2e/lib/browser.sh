# shellcheck shell=bash
# A stand-in for the user's web browser: the default handler of http and https
# in the private XDG folders (tests/e2e/env.sh), which writes down every address
# it is asked to open.

e2e_browser_log=""

e2e_browser_install() {
    local apps="$XDG_DATA_HOME/applications" script="$e2e_work/browser.sh"
    e2e_browser_log="$e2e_work/browser.log"
    : >"$e2e_browser_log"
    mkdir -p "$apps"
    cat >"$script" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >>"$e2e_browser_log"
SCRIPT
    chmod +x "$script"
    cat >"$apps/e2e-browser.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Test browser
Exec=$script %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
ENTRY
    cat >"$XDG_CONFIG_HOME/mimeapps.list" <<LIST
[Default Applications]
x-scheme-handler/http=e2e-browser.desktop
x-scheme-handler/https=e2e-browser.desktop
LIST
}

# e2e_browser_opened URL: the browser was asked to open exactly URL.
e2e_browser_opened() {
    grep -qxF -- "$1" "$e2e_browser_log"
}
