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
#       defines the functions below for a test script:
#         e2e_env_begin                 work folder, TMPDIR and friends, audio server
#         e2e_display_start WxH         Xvfb + openbox; exports DISPLAY (last one started)
#         e2e_env_end                   stops everything started, by PID, newest first
#         e2e_spawn PIDVAR CMD...       starts CMD in the background and records it for e2e_env_end
# The caller sets the trap (`trap e2e_env_end EXIT`); a sourced library must not
# take over the caller's traps.

e2e_source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_project_dir=$(cd "$e2e_source_dir/../.." && pwd)

e2e_pids=()  # everything we started, oldest first
e2e_work=""  # holds sockets, so it lives under /tmp: a socket path has at most 107 bytes
e2e_pulse_dir=""

e2e_note() { echo "e2e: $*" >&2; }

# When each process we started began, by PID. The shell reaps an ended child at
# once, so its number is free for the next process or thread on the machine;
# on a busy machine the numbers come round within minutes. A number is ours
# only while it names the process that began then: signalling it otherwise
# hits a stranger, and a thread's number stops the whole process it is in.
declare -A e2e_pid_started=()

# e2e_start_time PID: when the process or thread PID began (clock ticks after
# boot); fails when none has that number. The command name may hold spaces
# and parentheses, so the fields are counted after its last ")".
e2e_start_time() {
    local stat fields
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    read -r -a fields <<<"${stat##*) }"
    [[ -n ${fields[19]:-} ]] && echo "${fields[19]}"
}

# e2e_spawn PIDVAR CMD...: CMD in the background, its PID in PIDVAR and in the stop list.
e2e_spawn() {
    local __var=$1
    shift
    "$@" &
    local pid=$!
    e2e_pids+=("$pid")
    # A child that ended already is never signalled.
    e2e_pid_started[$pid]=$(e2e_start_time "$pid" || echo ended)
    printf -v "$__var" '%s' "$pid"
}

# e2e_ours PID: PID still names the process we started under it (running or
# not yet reaped); any PID we did not start counts as ours.
e2e_ours() {
    local started
    [[ -n ${e2e_pid_started[$1]+set} ]] || return 0
    started=$(e2e_start_time "$1") && [[ $started == "${e2e_pid_started[$1]}" ]]
}

# e2e_signal_group SIGNAL PID: SIGNAL to the process group that PID leads. A
# group outlives its leader while any member runs, and its number is not given
# out again meanwhile: so when another process or thread has the number now,
# the group is gone.
e2e_signal_group() {
    if e2e_start_time "$2" >/dev/null; then
        e2e_ours "$2" || return 0
    fi
    kill "-$1" -- "-$2" 2>/dev/null
}

# e2e_wait_for SECONDS CMD...: polls CMD every 0.1 s until it succeeds; fails on timeout.
e2e_wait_for() {
    local deadline=$((SECONDS + $1)) interval=0.1
    shift
    while ! "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep "$interval"
    done
}

# e2e_alive PID: the process runs (a child that ended but is not yet reaped does
# not count, nor whatever has its number since).
e2e_alive() {
    local stat state
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    state=${stat##*) }
    state=${state%% *}
    [[ -n $state && $state != Z && $state != X ]] && e2e_ours "$1"
}

# e2e_stop_pid PID: TERM, up to 5 s of grace, then KILL. Not a bare `wait`: the
# audio daemons are children too and never end by themselves.
e2e_stop_pid() {
    local pid=$1
    e2e_alive "$pid" || { wait "$pid" 2>/dev/null; return 0; }
    kill -TERM "$pid" 2>/dev/null
    local i
    for i in $(seq 50); do
        e2e_alive "$pid" || break
        sleep 0.1
    done
    e2e_alive "$pid" && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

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

# e2e_display_start WxH: a new virtual screen (depth 24) with openbox on it.
e2e_display_start() {
    local size=$1 fdfile pid number
    fdfile=$(mktemp "$e2e_work/display.XXXXXX")
    # -displayfd: the server picks a free display number and writes it once it
    # accepts connections, so there is neither a guessed number nor a sleep.
    e2e_spawn pid Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fdfile" 2>"$e2e_work/xvfb-$size.log"
    if ! e2e_wait_for 10 grep -q '[0-9]' "$fdfile"; then
        e2e_note "Xvfb $size did not start; see $e2e_work/xvfb-$size.log"
        return 1
    fi
    number=$(tr -dc 0-9 <"$fdfile")
    export DISPLAY=":$number"
    e2e_spawn pid openbox --sm-disable >"$e2e_work/openbox-$size.log" 2>&1
    if ! e2e_wait_for 10 wmctrl -m; then
        e2e_note "openbox did not start on $DISPLAY"
        return 1
    fi
    e2e_note "display $DISPLAY ($size) with openbox"
}

e2e_env_end() {
    local i
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        e2e_stop_pid "${e2e_pids[i]}"
    done
    e2e_pids=()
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
