#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
#
# What xruns the machine itself gives: the soak's JACK server (real-time, dummy driver,
# 256-frame periods at 48 kHz) for MINUTES minutes with nothing of ours on it, only two jalv
# clients of a trivial plug-in (a gain). The xruns the soak counts are ours only beyond these.
# A benchmark, not a test: the figures depend on the machine and its load.
#
# Usage: bench/jack-baseline.sh MINUTES [PLUGIN_URI]   (default: the SWH amplifier)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=private-jack.sh
source "$here/private-jack.sh"

minutes="${1:?usage: bench/jack-baseline.sh MINUTES [PLUGIN_URI]}"
plugin_uri="${2:-http://plugin.org.uk/swh-plugins/amp}"
period_frames=256
sample_rate=48000
clients=2

work="$(mktemp -d)"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; --i)); do kill "${pids[i]}" 2>/dev/null || true; done
    sleep 1
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

start_private_jack "$work" "mirel-baseline-$$" "$period_frames" "$sample_rate"
pids+=("$jack_pid")
for ((c = 0; c < clients; ++c)); do
    # Console jalv keeps running while its input stays open.
    sleep $((minutes * 60 + 30)) | jalv -n "baseline-$c" "$plugin_uri" >"$work/jalv-$c.log" 2>&1 &
    pids+=("$!")
done
sleep 5
start_client="$(client_xruns)"
start_driver="$(driver_xruns)"
sleep $((minutes * 60))
cycles=$((minutes * 60 * sample_rate / period_frames))
echo "JACK dummy, $period_frames frames at $sample_rate Hz, real-time, $clients jalv clients of $plugin_uri," \
    "$minutes min (about $cycles cycles):"
echo "  $(($(client_xruns) - start_client)) cycles with a client unfinished," \
    "$(($(driver_xruns) - start_driver)) cycles the driver began late"
