#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
#
# Renders the same 60 s of stereo 44.1 kHz pink noise through mirel-render and through two
# Csound 6 phase-vocoder chains with the same frame (FFT 2048, hop 512, Hann), and prints how
# many times more CPU time (user + system) each Csound chain takes than Mirel:
#   delay:  mirel-render --mode delay   vs  pvsanal -> pvsbuffer/pvsbufread2 (per-bin delays) -> pvsynth
#   freeze: mirel-render --mode freeze  vs  pvsanal -> pvsfreeze -> pvsynth
# Each command runs RUNS times (default 5) after one warm-up; the median CPU time is compared.
# Csound is installed with apt-get when it is missing (Debian package csound).
#
# Usage: bench/compare-csound.sh [BUILD_DIR]   (default build/default)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/default}"
render="$build/tools/mirel-render/mirel-render"
runs="${RUNS:-5}"

if [[ ! -x "$render" ]]; then
    echo "mirel-render not found at $render: build the default preset first" >&2
    exit 1
fi
if ! command -v csound >/dev/null; then
    echo "installing Csound (apt-get install csound)" >&2
    if [[ $(id -u) -eq 0 ]]; then apt-get install -y csound >/dev/null; else sudo apt-get install -y csound >/dev/null; fi
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
csound "$here/csound/pink-noise.csd" -o "$work/pink.wav" >/dev/null 2>&1

# CPU seconds (user + system) of one run of the command, its output discarded.
cpu_seconds() {
    local TIMEFORMAT='%U %S'
    local times
    times=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
    awk '{ printf "%.3f\n", $1 + $2 }' <<<"$times"
}

# Median CPU seconds over the runs, after one warm-up run.
median_cpu_seconds() {
    "$@" >/dev/null 2>&1
    for ((i = 0; i < runs; ++i)); do cpu_seconds "$@"; done | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

compare() {
    local mode="$1" orchestra="$2"
    local mirel csound_cpu
    mirel=$(median_cpu_seconds "$render" "$work/pink.wav" "$work/mirel-$mode.wav" --mode "$mode" --tail 0)
    csound_cpu=$(median_cpu_seconds csound --omacro:INPUT="$work/pink.wav" "$here/csound/$orchestra" -o "$work/csound-$mode.wav")
    awk -v m="$mirel" -v c="$csound_cpu" -v mode="$mode" \
        'BEGIN { printf "%-7s Mirel %6.3f s   Csound %6.3f s   Csound / Mirel %5.1f x\n", mode, m, c, c / m }'
}

echo "60 s stereo 44.1 kHz pink noise, median CPU time (user + system) of $runs runs"
compare delay spectral-delay.csd
compare freeze spectral-freeze.csd
