#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
#
# How much CPU the open editor takes while it only animates, shown and hidden: starts
# mirel-editor (on its own Xvfb when DISPLAY is not set), lets it settle, then reads the
# process's user + system time from /proc/PID/stat over a measuring window and prints it as a
# percentage of one core; then hides its window (unmaps it, or iconifies it through the window
# manager), lets it settle again and measures the same way. The Xvfb's figures stand beside
# them when this script started the Xvfb. Hidden, the editor draws nothing: what it still
# takes is its timers, above all the in-process effect that mirel-editor feeds with a test
# sound. A benchmark, not a test: the figures depend on the machine and its load, so compare
# runs made back to back.
#
# Usage: bench/editor-idle-cpu.sh [BUILD_DIR | MIREL_EDITOR_BINARY]   (default build/default)
# Environment: SETTLE_SECONDS (default 3), MEASURE_SECONDS (default 10), RUNS (default 1; with
# more, one line per run and then the medians), HIDE_BY (unmap, the default, or minimize,
# which needs a window manager: Xvfb has none), SCALE (device pixels per point, passed as
# mirel-editor's --scale; default: the desktop's).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=private-display.sh
source "$here/private-display.sh"
target="${1:-$here/../build/default}"
if [[ -d "$target" ]]; then editor="$target/tools/mirel-editor/mirel-editor"; else editor="$target"; fi
settle="${SETTLE_SECONDS:-3}"
measure="${MEASURE_SECONDS:-10}"
runs="${RUNS:-1}"
hide_by="${HIDE_BY:-unmap}"
scale="${SCALE:-}"
smallest_screen_width=1280
smallest_screen_height=1024
editor_width=900 # points
editor_height=600
window_title="Mirel"
hidden_settle_seconds=1

if [[ ! -x "$editor" ]]; then
    echo "mirel-editor not found at $editor: build the default preset first" >&2
    exit 1
fi
editor_arguments=()
[[ -n "$scale" ]] && editor_arguments=(--scale "$scale")
# Big enough for the whole window at its scale, so that all of it is drawn.
screen_geometry="$(awk -v s="${scale:-1}" -v w="$smallest_screen_width" -v h="$smallest_screen_height" \
    -v ew="$editor_width" -v eh="$editor_height" \
    'BEGIN { sw = int(ew * s + 1); sh = int(eh * s + 1); printf "%dx%dx24", (sw > w ? sw : w), (sh > h ? sh : h) }')"
case "$hide_by" in
unmap) hide_command=windowunmap ;;
minimize) hide_command=windowminimize ;;
*) echo "HIDE_BY must be unmap or minimize, not $hide_by" >&2; exit 1 ;;
esac

work="$(mktemp -d)"
xvfb_pid=""
editor_pid=""
cleanup() {
    [[ -n "$editor_pid" ]] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]]; then start_private_display "$work" "$screen_geometry"; fi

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

# The editor's window: the one with its title that was not there before it started.
editor_window() {
    comm -13 <(sort <<<"$1") <(xdotool search --name "^${window_title}\$" 2>/dev/null | sort) | head -n 1
}

# CPU of the editor (and of this script's Xvfb, or "-") over the measuring window, after
# `settle` seconds; sets editor_figure and xvfb_figure.
measure_window() {
    sleep "$1"
    kill -0 "$editor_pid" 2>/dev/null || { echo "mirel-editor ended early:" >&2; cat "$work/editor.log" >&2; exit 1; }
    local start_ns editor_start xvfb_start=0 end_ns editor_end xvfb_end=0
    start_ns=$(date +%s%N)
    editor_start=$(cpu_ticks "$editor_pid")
    [[ -n "$xvfb_pid" ]] && xvfb_start=$(cpu_ticks "$xvfb_pid")
    sleep "$measure"
    end_ns=$(date +%s%N)
    editor_end=$(cpu_ticks "$editor_pid")
    [[ -n "$xvfb_pid" ]] && xvfb_end=$(cpu_ticks "$xvfb_pid")
    editor_figure=$(percent $((editor_end - editor_start)) $((end_ns - start_ns)))
    xvfb_figure="-"
    [[ -n "$xvfb_pid" ]] && xvfb_figure=$(percent $((xvfb_end - xvfb_start)) $((end_ns - start_ns)))
    return 0
}

# One run: start the editor, measure it shown, hide its window, measure it hidden; sets
# shown_editor, shown_xvfb, hidden_editor and hidden_xvfb.
measure_once() {
    local before window
    before="$(xdotool search --name "^${window_title}\$" 2>/dev/null || true)"
    "$editor" "${editor_arguments[@]}" >"$work/editor.log" 2>&1 &
    editor_pid=$!
    measure_window "$settle"
    shown_editor=$editor_figure
    shown_xvfb=$xvfb_figure
    window="$(editor_window "$before")"
    [[ -n "$window" ]] || { echo "the editor's window was not found" >&2; exit 1; }
    xdotool "$hide_command" --sync "$window"
    measure_window "$hidden_settle_seconds"
    hidden_editor=$editor_figure
    hidden_xvfb=$xvfb_figure
    kill "$editor_pid" && wait "$editor_pid" 2>/dev/null || true
    editor_pid=""
    return 0
}

echo "mirel-editor idle on $DISPLAY at scale ${scale:-of the desktop}, ${measure} s after ${settle} s settling," \
    "shown and then hidden (${hide_by}), % of one core"
results=()
for ((run = 1; run <= runs; ++run)); do
    measure_once
    results+=("$shown_editor $shown_xvfb $hidden_editor $hidden_xvfb")
    echo "run $run: shown: mirel-editor $shown_editor %   Xvfb $shown_xvfb %" \
        "  hidden: mirel-editor $hidden_editor %   Xvfb $hidden_xvfb %"
done
if ((runs > 1)); then
    printf '%s\n' "${results[@]}" | awk '
        { for (column = 1; column <= 4; ++column) figures[column, NR] = $column }
        function median(column, count,   i, j, t, values) {
            for (i = 1; i <= count; ++i) values[i] = figures[column, i]
            for (i = 1; i <= count; ++i) for (j = i + 1; j <= count; ++j)
                if (values[j] + 0 < values[i] + 0) { t = values[i]; values[i] = values[j]; values[j] = t }
            return values[int((count + 1) / 2)]
        }
        END {
            printf "median shown:  mirel-editor %s %%   Xvfb %s %%\n", median(1, NR), median(2, NR)
            printf "median hidden: mirel-editor %s %%   Xvfb %s %%\n", median(3, NR), median(4, NR)
        }'
fi
