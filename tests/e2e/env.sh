#!/usr/bin/env bash
# A private desktop for the end-to-end tests and the launch benchmark: virtual X
# displays with a window manager, a private PulseAudio server with a virtual
# microphone, and fresh temporary, runtime and cache folders. Works as root with
# no display and no sound card.
#
# Two ways to use it:
#   bash tests/e2e/env.sh [--screen WxH] [--] COMMAND ARGS...
#       runs COMMAND inside the environment and stops everything afterwards;
#   source tests/e2e/env.sh
#       defines the functions below for a test script, with those of
#       scripts/lib/processes.sh and scripts/lib/display.sh:
#         e2e_env_begin                 work folder, TMPDIR and friends, audio server
#         e2e_display_start WxH         Xvfb + openbox; exports DISPLAY (last one started)
#         e2e_env_end                   stops everything started, by PID, newest first
#         e2e_spawn PIDVAR CMD...       starts CMD in the background and records it for e2e_env_end
# The caller sets the trap (`trap e2e_env_end EXIT`); a sourced library must not
# take over the caller's traps.

e2e_source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_project_dir=$(cd "$e2e_source_dir/../.." && pwd)

# shellcheck source=../../scripts/lib/processes.sh
source "$e2e_project_dir/scripts/lib/processes.sh"
# shellcheck source=../../scripts/lib/display.sh
source "$e2e_project_dir/scripts/lib/display.sh"

e2e_work=""  # holds sockets, so it lives under /tmp: a socket path has at most 107 bytes
e2e_pulse_dir=""

e2e_note() { echo "e2e: $*" >&2; }

e2e_env_begin() {
    e2e_work=$(mktemp -d /tmp/gg-e2e.XXXXXX)
    chmod 700 "$e2e_work"
    mkdir -p "$e2e_work"/{tmp,runtime,cache,data,config}
    # The application writes its recording into TMPDIR; the web view keeps its
    # caches and state under the XDG folders: all of it fresh for every run.
    export TMPDIR="$e2e_work/tmp"
    export XDG_RUNTIME_DIR="$e2e_work/runtime"
    export XDG_CACHE_HOME="$e2e_work/cache"
    export XDG_DATA_HOME="$e2e_work/data"
    export XDG_CONFIG_HOME="$e2e_work/config"
    export GDK_BACKEND=x11
    # Settings in a file of the private configuration folder: dconf would
    # need a session bus, which the environment does not start.
    export GSETTINGS_BACKEND=keyfile
    export NO_AT_BRIDGE=1  # no accessibility bus on a CI machine
    unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    # Decimal points in the figures the scripts compute and print.
    export LC_NUMERIC=C

    e2e_pulse_dir="$e2e_work/pulse"
    local exports
    if ! exports=$(bash "$e2e_project_dir/scripts/pulse-test-daemon.sh" start "$e2e_pulse_dir"); then
        e2e_note "the PulseAudio test server did not start"
        return 1
    fi
    eval "$exports"
    export PULSE_SERVER
}

e2e_env_end() {
    e2e_stop_all
    if [[ -n $e2e_pulse_dir ]]; then
        bash "$e2e_project_dir/scripts/pulse-test-daemon.sh" stop "$e2e_pulse_dir" >/dev/null 2>&1 || true
        e2e_pulse_dir=""
    fi
    if [[ -n $e2e_work && -d $e2e_work ]]; then
        rm -rf "$e2e_work"
        e2e_work=""
    fi
}

# Run as a command: set up, run the command, tear down.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -uo pipefail
    screen=1280x800
    while (($#)); do
        case $1 in
            --screen) screen=$2; shift 2 ;;
            --) shift; break ;;
            *) break ;;
        esac
    done
    if (($# == 0)); then
        echo "usage: $0 [--screen WxH] [--] COMMAND ARGS..." >&2
        exit 2
    fi
    trap e2e_env_end EXIT
    trap 'exit 130' INT TERM
    e2e_env_begin || exit 1
    e2e_display_start "$screen" || exit 1
    "$@"
    exit $?
fi
