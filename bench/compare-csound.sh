#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
#
# Renders the same 60 s of stereo 44.1 kHz pink noise through mirel-render and through two
# Csound 6 phase-vocoder chains with the same frame (FFT 2048, hop 512, Hann), and prints how
# many times more CPU time (user + system) each Csound chain takes than Mirel:
#   delay:  mirel-render --mode delay   vs  pvsanal -> pvsbuffer/pvsbufread2 (per-bin delays) -> pvsynth
#   freeze: mirel-render --mode freeze  vs  pvsanal -> pvsfreeze -> pvsynth
# After one warm-up run of each, Mirel and Csound run in turn RUNS times (default 5) and each
# pair gives a ratio: the machine's speed drifts (other work, frequency changes), and a pair run
# back to back sees the same machine. The medians of the ratios and of the CPU times are printed.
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

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

compare() {
    local mode="$1" orchestra="$2"
    local mirel_command=("$render" "$work/pink.wav" "$work/mirel-$mode.wav" --mode "$mode" --tail 0)
    local csound_command=(csound --omacro:INPUT="$work/pink.wav" "$here/csound/$orchestra" -o "$work/csound-$mode.wav")
    "${mirel_command[@]}" >/dev/null 2>&1
    "${csound_command[@]}" >/dev/null 2>&1
    local pairs=""
    for ((i = 0; i < runs; ++i)); do
        pairs+="$(cpu_seconds "${mirel_command[@]}") $(cpu_seconds "${csound_command[@]}")"$'\n'
    done
    local mirel csound_cpu ratio
    mirel=$(awk 'NF { print $1 }' <<<"$pairs" | median)
    csound_cpu=$(awk 'NF { print $2 }' <<<"$pairs" | median)
    ratio=$(awk 'NF { print $2 / $1 }' <<<"$pairs" | median)
    awk -v m="$mirel" -v c="$csound_cpu" -v r="$ratio" -v mode="$mode" \
        'BEGIN { printf "%-7s Mirel %6.3f s   Csound %6.3f s   Csound / Mirel %5.1f x\n", mode, m, c, r }'
}

echo "60 s stereo 44.1 kHz pink noise, CPU time (user + system): medians of $runs pairs of runs"
compare delay spectral-delay.csd
compare freeze spectral-freeze.csd
