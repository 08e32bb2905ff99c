# shellcheck shell=bash
# A stand-in for the user's web browser: the default handler of http and https
# in the private XDG folders (tests/e2e/env.sh), which writes down every address
# it is asked to open, and which of the variables the application sets for its
# web engine it was started with (none should reach it).

e2e_browser_log=""
e2e_browser_environment=""

e2e_browser_install() {
    local apps="$XDG_DATA_HOME/applications" script="$e2e_work/browser.sh"
    e2e_browser_log="$e2e_work/browser.log"
    e2e_browser_environment="$e2e_work/browser.env"
    : >"$e2e_browser_log"
    : >"$e2e_browser_environment"
    mkdir -p "$apps"
    cat >"$script" <<SCRIPT
#!/bin/sh
env | grep -E '^(PULSE_PROP|JSC_numberOfWasmCompilerThreads)=' >>"$e2e_browser_environment"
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

# The browser inherited none of the web engine's variables.
e2e_browser_environment_clean() {
    e2e_detail="the browser was started with: $(paste -sd' ' "$e2e_browser_environment")"
    [[ ! -s $e2e_browser_environment ]]
}

# The parental gate's question, a dialog of the application's own.
e2e_gate_title="A question for a grown-up"

e2e_gate_window() { xdotool search --onlyvisible --name "^$e2e_gate_title\$" | head -n1; }

e2e_expect_gate_shown() {
    e2e_wait_for 10 e2e_gate_window || { e2e_detail="no \"$e2e_gate_title\" window"; return 1; }
    e2e_detail="asked to open: $(paste -sd' ' "$e2e_browser_log")"
    [[ ! -s $e2e_browser_log ]]
}

e2e_gate_closed() { [[ -z $(e2e_gate_window) ]]; }

# Esc in the dialog, as a parent would press it.
e2e_expect_gate_cancelled_by_esc() {
    local gate
    gate=$(e2e_gate_window)
    xdotool windowactivate --sync "$gate" 2>/dev/null || xdotool windowfocus --sync "$gate"
    xdotool key Escape
    e2e_wait_for 5 e2e_gate_closed || { e2e_detail="the dialog is still open"; return 1; }
    sleep 1
    e2e_detail="asked to open: $(paste -sd' ' "$e2e_browser_log")"
    [[ ! -s $e2e_browser_log ]]
}

# e2e_gate_setting BUNDLE VALUE: the parental-gate setting, with the bundle's
# schema (its only one).
e2e_gate_setting() {
    local schemas=$1/Contents/Resources/schemas schema
    schema=$(gsettings --schemadir "$schemas" list-schemas | head -n1)
    gsettings --schemadir "$schemas" set "$schema" parental-gate "$2"
}
