#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
#
# What xruns the machine itself gives: the soak's JACK server (real-time, dummy driver,
# 256-frame periods at 48 kHz) for MINUTES minutes with one console jalv client per plug-in
# given, side by side (none feeds another), by default two of a trivial plug-in (a gain). The
# xruns the soak counts are ours only beyond these; given this effect and the gain, each
# client's late cycles compare the two under the same load at the same time.
# A benchmark, not a test: the figures depend on the machine and its load.
#
# Usage: bench/jack-baseline.sh MINUTES [PLUGIN_URI...]   (default: the SWH amplifier, twice)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=private-jack.sh
source "$here/private-jack.sh"

minutes="${1:?usage: bench/jack-baseline.sh MINUTES [PLUGIN_URI...]}"
shift
trivial_plugin="http://plugin.org.uk/swh-plugins/amp"
plugins=("$@")
((${#plugins[@]} > 0)) || plugins=("$trivial_plugin" "$trivial_plugin")
period_frames=256
sample_rate=48000

work="$(mktemp -d)"
pids=()
inputs=()
cleanup() {
    for fd in "${inputs[@]}"; do exec {fd}>&-; done # console jalv ends at the end of its input
    for ((i = ${#pids[@]} - 1; i >= 0; --i)); do stop_process "${pids[i]}"; done
    rm -rf "$work"
}
trap cleanup EXIT

start_private_jack "$work" "mirel-baseline-$$" "$period_frames" "$sample_rate"
pids+=("$jack_pid")
for c in "${!plugins[@]}"; do
    # Console jalv keeps running while its input stays open.
    mkfifo "$work/jalv-$c.in"
    jalv -n "baseline-$c" "${plugins[c]}" <"$work/jalv-$c.in" >"$work/jalv-$c.log" 2>&1 &
    pids+=("$!")
    exec {input}>"$work/jalv-$c.in"
    inputs+=("$input")
done
sleep 5
for c in "${!plugins[@]}"; do
    kill -0 "${pids[c + 1]}" 2>/dev/null || { echo "jalv of ${plugins[c]} ended:" >&2; cat "$work/jalv-$c.log" >&2; exit 1; }
done
start_client="$(client_xruns)"
start_driver="$(driver_xruns)"
start_lines="$(wc -l <"$jack_log")"
sleep $((minutes * 60))
cycles=$((minutes * 60 * sample_rate / period_frames))
echo "JACK dummy, $period_frames frames at $sample_rate Hz, real-time, $minutes min (about $cycles cycles):"
echo "  $(($(client_xruns) - start_client)) cycles with a client unfinished," \
    "$(($(driver_xruns) - start_driver)) cycles the driver began late"
for c in "${!plugins[@]}"; do
    late="$(tail -n +"$((start_lines + 1))" "$jack_log" | grep -c "client = baseline-$c was not finished" || true)"
    echo "  baseline-$c (${plugins[c]}): late in $late cycles"
done
