# shellcheck shell=bash
# Check results: one PASS/FAIL line each, and the summary line that ends the suite.

e2e_passed=0
e2e_failed=0

e2e_pass() {
    e2e_passed=$((e2e_passed + 1))
    echo "PASS: $1${2:+ ($2)}"
}

e2e_fail() {
    e2e_failed=$((e2e_failed + 1))
    echo "FAIL: $1${2:+ ($2)}"
    # A hook of the suite's, to keep evidence of the failure while it lasts.
    if declare -F e2e_on_failure >/dev/null; then e2e_on_failure; fi
}

# e2e_check NAME CMD...: PASS when CMD succeeds, and CMD's status. CMD may leave
# a few words of what it saw in e2e_detail; they are printed either way.
e2e_detail=""
e2e_check() {
    local name=$1
    shift
    e2e_detail=""
    if "$@"; then
        e2e_pass "$name" "$e2e_detail"
        return 0
    fi
    e2e_fail "$name" "$e2e_detail"
    return 1
}

# e2e_not_reached NAME...: checks that could not run because an earlier step failed.
e2e_not_reached() {
    local name
    for name in "$@"; do e2e_fail "$name" "not reached"; done
}

e2e_summary() {
    echo "$e2e_passed passed, $e2e_failed failed"
    ((e2e_failed == 0))
}
