# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
#
# Sourced by the benchmark scripts that play through JACK. start_private_jack FOLDER NAME
# PERIOD_FRAMES SAMPLE_RATE starts a real-time JACK server of its own on the dummy driver (its
# log in FOLDER/jackd.log), exports JACK_DEFAULT_SERVER=NAME so that clients find it, and sets
# jack_pid; it ends the script when no server starts. client_xruns and driver_xruns count, in
# that log, the cycles that ended with a client unfinished and the cycles the dummy driver
# itself began late (its thread woke after the period's deadline). stop_process PID ends a
# process of the run.
start_private_jack() {
    local folder="$1" name="$2" period_frames="$3" sample_rate="$4"
    jack_log="$folder/jackd.log"
    export JACK_DEFAULT_SERVER="$name"
    jackd -R -d dummy -r "$sample_rate" -p "$period_frames" >"$jack_log" 2>&1 &
    jack_pid=$!
    for ((i = 0; i < 100; ++i)); do
        jack_lsp >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "jackd did not start:" >&2
    cat "$jack_log" >&2
    exit 1
}
# SIGTERM, then SIGKILL after five seconds: console jalv waits for its next command before it
# looks whether it was asked to end. A server killed before it has ended keeps its slot in
# JACK's registry of servers, and after a few such slots no new server starts.
stop_process() {
    kill "$1" 2>/dev/null || return 0
    for ((tries = 0; tries < 50; ++tries)); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
client_xruns() { grep -c 'ProcessGraphAsyncMaster: Process error' "$jack_log" || true; }
driver_xruns() { grep -c 'JackTimedDriver::Process XRun' "$jack_log" || true; }
