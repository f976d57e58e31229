#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
# Runs every fuzz target of the fuzz build (cmake --preset fuzz; cmake --build --preset fuzz)
# for SECONDS each (default 5), one after the other, starting from our corpus in
# tests/fuzz/corpus. Inputs that find new paths are kept in build/fuzz/corpus, each run's log in
# build/fuzz/logs and the input of a crash in build/fuzz/crashes; the script stops with an error
# at the first crash. Long runs share the machine: nice -n 19 scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
mkdir -p build/fuzz/logs build/fuzz/crashes
for seeds in tests/fuzz/corpus/*/; do
    name=$(basename "$seeds")
    found=build/fuzz/corpus/$name
    log=build/fuzz/logs/$name.log
    mkdir -p "$found"
    if ! build/fuzz/tests/fuzz/mirel_fuzz_"$name" -max_total_time="$seconds" -timeout=10 \
            -dict=tests/fuzz/json.dict -artifact_prefix=build/fuzz/crashes/"$name"- -print_final_stats=1 \
            "$found" "$seeds" > "$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz target $name failed: see $log and build/fuzz/crashes" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    added=$(sed -n 's/^stat::new_units_added: *//p' "$log")
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
    echo "$name: $runs runs in $seconds s, no crash; $added new inputs, peak memory $rss MB"
done
