#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
#
# How much CPU the open editor takes while it only animates: starts mirel-editor (on its own
# Xvfb when DISPLAY is not set), lets it settle, then reads the process's user + system time
# from /proc/PID/stat over a measuring window and prints it as a percentage of one core, with
# the Xvfb's figure beside it when this script started the Xvfb. A benchmark, not a test: the
# figure depends on the machine and its load, so compare runs made back to back.
#
# Usage: bench/editor-idle-cpu.sh [BUILD_DIR | MIREL_EDITOR_BINARY]   (default build/default)
# Environment: SETTLE_SECONDS (default 3), MEASURE_SECONDS (default 10), RUNS (default 1; with
# more, one line per run and then the median).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
target="${1:-$here/../build/default}"
if [[ -d "$target" ]]; then editor="$target/tools/mirel-editor/mirel-editor"; else editor="$target"; fi
settle="${SETTLE_SECONDS:-3}"
measure="${MEASURE_SECONDS:-10}"
runs="${RUNS:-1}"
screen_geometry="1280x1024x24"

if [[ ! -x "$editor" ]]; then
    echo "mirel-editor not found at $editor: build the default preset first" >&2
    exit 1
fi

work="$(mktemp -d)"
xvfb_pid=""
editor_pid=""
cleanup() {
    [[ -n "$editor_pid" ]] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]]; then
    # -displayfd lets the server pick a free display number and tell it once it accepts clients.
    exec {display_fd}>"$work/display"
    Xvfb -displayfd "$display_fd" -screen 0 "$screen_geometry" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    exec {display_fd}>&-
    for ((i = 0; i < 100; ++i)); do
        [[ -s "$work/display" ]] && break
        sleep 0.1
    done
    [[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$work/display")"
fi

# Clock ticks of user + system time the process has used so far.
cpu_ticks() {
    # The command name (field 2) may hold spaces; the fields after its closing parenthesis don't.
    local stat
    stat="$(<"/proc/$1/stat")"
    awk '{ print $12 + $13 }' <<<"${stat##*) }"
}

# Percentage of one core for a tick difference over a nanosecond interval.
percent() {
    awk -v ticks="$1" -v hz="$(getconf CLK_TCK)" -v ns="$2" 'BEGIN { printf "%.1f", 100 * ticks / hz / (ns / 1e9) }'
}

# One run: start the editor, let it settle, measure; sets editor_figure and xvfb_figure.
measure_once() {
    "$editor" >"$work/editor.log" 2>&1 &
    editor_pid=$!
    sleep "$settle"
    kill -0 "$editor_pid" 2>/dev/null || { echo "mirel-editor ended early:" >&2; cat "$work/editor.log" >&2; exit 1; }
    local start_ns editor_start xvfb_start=0 end_ns editor_end xvfb_end=0
    start_ns=$(date +%s%N)
    editor_start=$(cpu_ticks "$editor_pid")
    [[ -n "$xvfb_pid" ]] && xvfb_start=$(cpu_ticks "$xvfb_pid")
    sleep "$measure"
    end_ns=$(date +%s%N)
    editor_end=$(cpu_ticks "$editor_pid")
    [[ -n "$xvfb_pid" ]] && xvfb_end=$(cpu_ticks "$xvfb_pid")
    kill "$editor_pid" && wait "$editor_pid" 2>/dev/null || true
    editor_pid=""
    editor_figure=$(percent $((editor_end - editor_start)) $((end_ns - start_ns)))
    xvfb_figure="-"
    [[ -n "$xvfb_pid" ]] && xvfb_figure=$(percent $((xvfb_end - xvfb_start)) $((end_ns - start_ns)))
    return 0
}

echo "mirel-editor idle on $DISPLAY, ${measure} s after ${settle} s settling, % of one core"
results=()
for ((run = 1; run <= runs; ++run)); do
    measure_once
    results+=("$editor_figure $xvfb_figure")
    echo "run $run: mirel-editor $editor_figure %   Xvfb $xvfb_figure %"
done
if ((runs > 1)); then
    printf '%s\n' "${results[@]}" | awk '
        { editor[NR] = $1; xvfb[NR] = $2 }
        function median(values, count,   i, j, t) {
            for (i = 1; i <= count; ++i) for (j = i + 1; j <= count; ++j)
                if (values[j] + 0 < values[i] + 0) { t = values[i]; values[i] = values[j]; values[j] = t }
            return values[int((count + 1) / 2)]
        }
        END { printf "median: mirel-editor %s %%   Xvfb %s %%\n", median(editor, NR), median(xvfb, NR) }'
fi
