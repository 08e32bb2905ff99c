# shellcheck shell=bash
# Processes a script starts and stops by their PIDs, never by name, and never
# a stranger that has the number of one of them now. Sourced by the test
# environment (tests/e2e/env.sh), the demo (scripts/run-demo.sh), the test
# sound server (scripts/pulse-test-daemon.sh) and the launch benchmarks.
#
#   e2e_start_time PID       when PID began (clock ticks after boot)
#   e2e_state PID            its state letter (R, S, Z...)
#   e2e_spawn PIDVAR CMD...  starts CMD in the background and records it
#   e2e_alive PID            the recorded process runs
#   e2e_stop_pid PID         TERM, up to 5 s of grace, then KILL
#   e2e_stop_all             stops everything spawned, newest first
#   e2e_signal_group SIG PID SIG to the process group PID leads
#   e2e_stamp_lines          standard input to output, each line behind the
#                            wall-clock time it arrived at
#   e2e_wait_for SECONDS CMD...  polls CMD until it succeeds

e2e_pids=()  # everything we started, oldest first

# When each process we started began, by PID. The shell reaps an ended child at
# once, so its number is free for the next process or thread on the machine;
# on a busy machine the numbers come round within minutes. A number is ours
# only while it names the process that began then: signalling it otherwise
# hits a stranger, and a thread's number stops the whole process it is in.
declare -A e2e_pid_started=()

# e2e_stat_fields PID ARRAY: the fields of /proc/PID/stat from the state on,
# into ARRAY (its [0] is the state, its [19] the start time); fails when no
# process or thread has that number. The command name before them may hold
# spaces and parentheses, so the fields are counted after its last ")".
# shellcheck disable=SC2034  # e2e_fields_out is a reference to the caller's array
e2e_stat_fields() {
    local -n e2e_fields_out=$2
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    read -r -a e2e_fields_out <<<"${stat##*) }"
}

# e2e_start_time PID: when the process or thread PID began (clock ticks after boot).
e2e_start_time() {
    local fields
    e2e_stat_fields "$1" fields && [[ -n ${fields[19]:-} ]] && echo "${fields[19]}"
}

# e2e_state PID: the process's state letter (R, S, Z...).
e2e_state() {
    local fields
    e2e_stat_fields "$1" fields && [[ -n ${fields[0]:-} ]] && echo "${fields[0]}"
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
    local state
    state=$(e2e_state "$1") || return 1
    [[ $state != Z && $state != X ]] && e2e_ours "$1"
}

# e2e_stop_pid PID: TERM, up to 5 s of grace, then KILL. Not a bare `wait`: the
# audio daemons are children too and never end by themselves. The stopped
# process's status is not this function's (a caller may run under set -e).
e2e_stop_pid() {
    local pid=$1
    e2e_alive "$pid" || { wait "$pid" 2>/dev/null || true; return 0; }
    kill -TERM "$pid" 2>/dev/null || true
    local i
    for i in $(seq 50); do
        e2e_alive "$pid" || break
        sleep 0.1
    done
    if e2e_alive "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
    wait "$pid" 2>/dev/null || true
}

# e2e_stop_group PID: the process PID leads and whatever it started in its
# group: TERM to the group, PID stopped as e2e_stop_pid does, then KILL to
# what of the group is left.
e2e_stop_group() {
    e2e_signal_group TERM "$1"
    e2e_stop_pid "$1"
    e2e_signal_group KILL "$1"
}

# e2e_stamp_lines: each line of standard input to standard output behind the
# wall-clock time it was read at ($EPOCHREALTIME: no fork per line), for
# timing what a program writes.
e2e_stamp_lines() {
    local line
    while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done
}

# e2e_stop_all: every process spawned, newest first.
e2e_stop_all() {
    local i
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        e2e_stop_pid "${e2e_pids[i]}"
    done
    e2e_pids=()
}
