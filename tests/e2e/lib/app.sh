# shellcheck shell=bash
# The application under test: started in a session of its own (so that its web
# processes can be stopped with it), its standard error kept as an artifact.

e2e_app=""  # the executable inside the bundle
e2e_app_pid=""
e2e_app_log=""
e2e_app_started=""  # wall-clock seconds, with fraction

e2e_now() { date +%s.%N; }

# e2e_elapsed SINCE [UNTIL]: seconds between two e2e_now readings, 3 decimals.
e2e_elapsed() {
    awk -v a="$1" -v b="${2:-$(e2e_now)}" 'BEGIN { printf "%.3f\n", b - a }'
}

# e2e_app_start NAME [VAR=VALUE...]: launches the bundle's executable with the
# extra environment; its output goes to $e2e_shots/NAME.log.
e2e_app_start() {
    local name=$1
    shift
    e2e_app_log="$e2e_shots/$name.log"
    e2e_app_started=$(e2e_now)
    e2e_spawn e2e_app_pid env "$@" setsid "$e2e_app" >"$e2e_app_log" 2>&1 </dev/null
}

# e2e_app_stop: the application and whatever it started, by its session's process group.
e2e_app_stop() {
    [[ -n $e2e_app_pid ]] || return 0
    e2e_stop_group "$e2e_app_pid"
    e2e_app_pid=""
}

# e2e_app_wait_exit SECONDS: waits for the application to end; fails on timeout.
e2e_app_wait_exit() {
    local deadline
    deadline=$(awk -v n="$(e2e_now)" -v s="$1" 'BEGIN { printf "%.3f", n + s }')
    while e2e_alive "$e2e_app_pid"; do
        awk -v n="$(e2e_now)" -v d="$deadline" 'BEGIN { exit !(n > d) }' && return 1
        sleep 0.02
    done
}

# e2e_app_ended_within SECONDS WHAT: the application ended within SECONDS;
# its exit status is then in e2e_app_status. Otherwise e2e_detail says it was
# still running SECONDS after WHAT.
e2e_app_status=""
e2e_app_ended_within() {
    if ! e2e_app_wait_exit "$1"; then
        e2e_detail="still running $1 s after $2"
        return 1
    fi
    wait "$e2e_app_pid"
    e2e_app_status=$?
    e2e_app_pid=""
}

# e2e_log_has TEXT: the application's output has a line containing TEXT (fixed string).
e2e_log_has() {
    grep -qF -- "$1" "$e2e_app_log"
}

# e2e_log_line_ends TEXT: some line of the output ends in TEXT.
e2e_log_line_ends() {
    grep -q -- "$(printf '%s' "$1" | sed 's/[][\.*^$/]/\\&/g')\$" "$e2e_app_log"
}

# e2e_app_diagnose NAME: what the application's processes were doing, next to
# its log: their states, and the threads' stacks when gdb is installed.
e2e_app_diagnose() {
    [[ -n $e2e_app_pid ]] && e2e_alive "$e2e_app_pid" || return 0
    ps -o pid,stat,pcpu,etime,wchan:24,comm -s "$e2e_app_pid" >"$e2e_shots/$1.processes" 2>&1
    if command -v gdb >/dev/null; then
        timeout 60 gdb -p "$e2e_app_pid" -batch -ex "thread apply all bt 30" >"$e2e_shots/$1.stacks" 2>&1
    fi
}

# The first failed check while an application runs leaves a diagnosis of it.
e2e_diagnosed_pid=""
e2e_on_failure() {
    [[ -n $e2e_app_pid && $e2e_app_pid != "$e2e_diagnosed_pid" ]] || return 0
    e2e_diagnosed_pid=$e2e_app_pid
    e2e_app_diagnose "$(basename "$e2e_app_log" .log)-at-first-failure"
}

# e2e_launch_drawn NAME SECONDS [VAR=VALUE...]: launches the application and
# waits for its window (e2e_window), the movie fitted to it and the contained
# menu shown, and a moment more: a click into a player that has only just
# drawn its first frame was seen to get lost. For the scenarios about what
# comes after the launch. A launch that shows no picture leaves a screenshot
# and the processes' states, and fails.
e2e_launch_drawn() {
    local name=$1 seconds=$2
    shift 2
    e2e_app_start "$name" "$@"
    if e2e_window=$(e2e_find_window "$e2e_app_pid" 20) && e2e_wait_stage "$e2e_window" "$seconds" &&
        e2e_wait_colours 10 "${e2e_menu_colours[@]}"; then
        sleep 1
        return 0
    fi
    e2e_keep_screenshot "$name-no-picture"
    e2e_app_diagnose "$name"
    return 1
}
