#!/usr/bin/env bash
# The test environment's process handling: it stops what it started, and
# never signals a process that merely has the number of one of its own ended
# children now. The machine gives that number out again once the shell has
# reaped the child; a stranger with it stands in here, its start recorded as
# if one of ours had had the number before.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=env.sh
source "$here/env.sh"

failures=0
expect() {
    local what=$1
    shift
    if "$@"; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
running() { [[ -e /proc/$1 && $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }
not() { ! "$@"; }

strangers=()
end_strangers() {
    local pid
    for pid in "${strangers[@]}"; do
        kill -KILL "$pid" 2>/dev/null
    done
}
trap end_strangers EXIT

# A process that is not our child and leads a group of its own (as the
# application does), with the number of one of ours.
stranger() {
    local pid
    pid=$(setsid sleep 60 </dev/null >/dev/null 2>&1 & echo $!)
    strangers+=("$pid")
    e2e_wait_for 5 leads_group "$pid"
    e2e_pid_started[$pid]=$(($(e2e_start_time "$pid") - 1))
    printf -v "$1" '%s' "$pid"
}
leads_group() { [[ $(awk '{print $5}' "/proc/$1/stat" 2>/dev/null) == "$1" ]]; }

e2e_spawn child sleep 60
expect "our running child is alive" e2e_alive "$child"
e2e_stop_pid "$child"
expect "our child stops" not running "$child"
expect "a stopped child is not alive" not e2e_alive "$child"

e2e_spawn quick true
sleep 0.2
expect "a child that ended is not alive" not e2e_alive "$quick"

stranger other
expect "a stranger with the number of ours is not alive for us" not e2e_alive "$other"
e2e_stop_pid "$other"
expect "stopping that number leaves the stranger running" running "$other"

stranger leader
e2e_signal_group TERM "$leader"
e2e_signal_group KILL "$leader"
sleep 0.2
expect "signalling that group leaves the stranger's group running" running "$leader"

e2e_spawn group setsid sleep 60
e2e_signal_group TERM "$group"
e2e_stop_pid "$group"
expect "our own group is signalled" not running "$group"

echo "$failures failed"
((failures == 0))
