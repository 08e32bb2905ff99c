# shellcheck shell=bash
# The web engine's saved data with named pipes where its files go (the
# storage's and the media keys' salts, the local storage database's journal):
# the engine would block for good opening one, and the course never start.
# In a data folder of the scenario's own, first made by a launch of its own.

e2e_storage_home=""

e2e_plant_pipes() {
    local data=$e2e_storage_home/rhyme-rockets path
    e2e_detail=$(cd "$data" 2>/dev/null && find . -type f | sort | tr '\n' ' ')
    for path in storage/salt mediakeys/v1/salt localstorage/flashplayer_bundle_0.localstorage-wal; do
        mkdir -p "$(dirname "$data/$path")"
        rm -f "$data/$path"
        mkfifo "$data/$path" || return 1
    done
    [[ -s $data/localstorage/flashplayer_bundle_0.localstorage ]]
}

e2e_expect_pipes_passed_over() {
    local data=$e2e_storage_home/rhyme-rockets path missing=()
    for path in storage/salt mediakeys/v1/salt localstorage/flashplayer_bundle_0.localstorage-wal; do
        e2e_log_has "passed over $data/$path, a named pipe" || missing+=("$path")
    done
    e2e_detail="${missing[*]:+not logged: ${missing[*]}; }$(grep -c 'passed over' "$e2e_app_log") line(s) logged"
    ((${#missing[@]} == 0)) && [[ ! -p $data/storage/salt && ! -p $data/mediakeys/v1/salt ]]
}

e2e_expect_saved_data_kept() {
    local saved=$e2e_storage_home/rhyme-rockets/localstorage/flashplayer_bundle_0.localstorage
    e2e_detail="$(stat -c '%s bytes' "$saved" 2>&1)"
    [[ -f $saved && -s $saved ]]
}

e2e_scenario_storage() {
    echo "--- named pipes in the engine's saved data"
    e2e_storage_home=$e2e_work/data-with-pipes
    mkdir -p "$e2e_storage_home"
    if ! e2e_launch_drawn storage-first 20 XDG_DATA_HOME="$e2e_storage_home"; then
        e2e_fail "the course starts with named pipes in the engine's saved data" "no picture from the first launch"
        e2e_app_stop
        return
    fi
    e2e_app_stop
    if ! e2e_check "named pipes planted at the engine's salts and journal, beside its saved data" e2e_plant_pipes; then
        e2e_not_reached "the course starts with named pipes in the engine's saved data"
        return
    fi
    if e2e_launch_drawn storage-pipes 20 XDG_DATA_HOME="$e2e_storage_home"; then
        e2e_pass "the course starts with named pipes in the engine's saved data"
        e2e_check "the log names each pipe passed over, and each is gone" e2e_expect_pipes_passed_over
        e2e_check "the movies' saved data is kept" e2e_expect_saved_data_kept
    else
        e2e_fail "the course starts with named pipes in the engine's saved data" "no picture"
    fi
    e2e_app_stop
}
