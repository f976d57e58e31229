#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
#
# Hours without a leak or a glitch: runs the effect for MINUTES minutes in two hosts at once on
# a real-time JACK server with the dummy driver at 256-frame periods, both with the editor open,
# side by side on an Xvfb of its own (so that each editor gets the pointer meant for it):
# - jalv (its console build, the editor in a window of its own) driven through its standard
#   input: a random value for a random control every 20 ms, a change of mode every 5 s, a saved
#   state of the effect restored every 10 s (jalv's presets, the effect's factory presets, each
#   a state with a curve: jalv's console has no command that saves one), and a curve edit
#   every second on the
#   editor's canvas: a press that adds a point (or picks one) and drags it up or down, then,
#   the next time, a drag of that point into the bottom zone, which deletes it. The curve
#   keeps its size, as a user's does: the canvas takes any number of points, and a soak that
#   only added them would measure the curve (and its undo steps) growing, not the editor;
# - Mirel playing its loop through the effect in its bridge process, its output feeding jalv's
#   input, with a curve edit on its editor every two seconds.
# It reports each process's resident memory after a warm-up, at half time and at the end, and
# the growth per hour over the second half (by then the editors' bounded stores, such as their
# undo steps, are full), its CPU (% of one core) over the run, the JACK server's xruns and the
# blocks the bridge answered too late. A benchmark, not a test: the figures depend on the machine and its
# load. Targets for a 30-minute run: growth at most 1 MB per hour, 0 xruns, 0 late blocks.
#
# Usage: bench/soak.sh MINUTES [BUILD_DIR]   (default build/default)
# Environment: WARM_UP_SECONDS (default 30), SOAK_LOG_DIR (keeps the logs there; default: a
# temporary folder, removed at the end).
set -euo pipefail

minutes="${1:?usage: bench/soak.sh MINUTES [BUILD_DIR]}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=private-display.sh
source "$here/private-display.sh"
# shellcheck source=private-jack.sh
source "$here/private-jack.sh"
build="$(cd "${2:-$here/../build/default}" && pwd)"
warm_up="${WARM_UP_SECONDS:-30}"
plugin_uri="http://zvel.audio/lv2/mirel#stereo"
period_frames=256
sample_rate=48000
control_interval=0.02
mode_every=250  # control steps (5 s)
preset_every=500 # control steps (10 s)
edit_every=50   # control steps (1 s)
mirel_edit_every=100 # control steps (2 s)
modes=3
# Mirel's window (960 x 740) lays its play button out below the editor: its centre.
play_button_x=512
play_button_y=712
# The editor's plot inside its 900 x 600 window (at scale 1): below the 44-point top bar and
# above the 120-point controls strip; the bottom 20 points of the canvas delete a dragged point.
plot_left=50
plot_right=880
plot_top=60
plot_bottom=440
delete_y=470
# The mode buttons (delay, freeze, scatter) in the editor's top bar: their centres.
mode_button_x=(356 432 517)
mode_button_y=22
# Room for jalv's editor window and Mirel's window (960 x 740) beside it.
screen_geometry=1920x1080x24
mirel_window_x=920
editor_width=900 # points, the editor's size at scale 1
editor_height=600

mirel="$build/Mirel/Mirel"
bundle="$build/lv2/MirelExtension.lv2"
for needed in "$mirel" "$bundle"; do
    [[ -e "$needed" ]] || { echo "$needed not found: build the default preset first" >&2; exit 1; }
done

work="${SOAK_LOG_DIR:-$(mktemp -d)}"
mkdir -p "$work"
pids=()
cleanup() {
    [[ -n "${jalv_in:-}" ]] && exec {jalv_in}>&- # console jalv ends at the end of its input
    for ((i = ${#pids[@]} - 1; i >= 0; --i)); do stop_process "${pids[i]}"; done
    [[ -n "${SOAK_LOG_DIR:-}" ]] || rm -rf "$work"
}
trap cleanup EXIT

start_private_display "$work" "$screen_geometry"
pids+=("$xvfb_pid")

export LV2_PATH="$(dirname "$bundle")"
start_private_jack "$work" "mirel-soak-$$" "$period_frames" "$sample_rate"
pids+=("$jack_pid")

# The input controls, as "symbol minimum maximum" lines.
lv2info "$plugin_uri" | awk '
    /^\tPort [0-9]+:/ { control = 0; input = 0; symbol = ""; minimum = ""; maximum = "" }
    /ControlPort/ { control = 1 }
    /InputPort/ { input = 1 }
    /^\t\tSymbol:/ { symbol = $2 }
    /^\t\tMinimum:/ { minimum = $2 }
    /^\t\tMaximum:/ { maximum = $2; if (control && input && symbol != "mode" && symbol != "latency") print symbol, minimum, maximum }
' >"$work/controls"
[[ -s "$work/controls" ]] || { echo "no controls found for $plugin_uri" >&2; exit 1; }

window_title="Mirel" # of jalv's editor and of Mirel's window alike
windows_titled() { xdotool search --name "^${window_title}\$" 2>/dev/null | sort || true; }
# The window with the title that was not among `$1`.
new_window() {
    local w
    for ((i = 0; i < 200; ++i)); do
        w="$(comm -13 <(printf '%s\n' "$1") <(windows_titled) | head -n 1)"
        [[ -n "$w" ]] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}

mkfifo "$work/jalv.in"
jalv -n soak-jalv "$plugin_uri" <"$work/jalv.in" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
pids+=("$jalv_pid")
exec {jalv_in}>"$work/jalv.in"
before_editor="$(windows_titled)"
jalv -s -n soak-jalv-editor "$plugin_uri" </dev/null >"$work/jalv-editor.log" 2>&1 &
editor_pid=$!
pids+=("$editor_pid")
jalv_window="$(new_window "$before_editor")" || { echo "jalv's editor did not appear:" >&2; cat "$work/jalv-editor.log" >&2; exit 1; }

before_mirel="$(windows_titled)"
"$mirel" --validation-level 1 --scale 1 >"$work/mirel.log" 2>&1 &
mirel_pid=$!
pids+=("$mirel_pid")
for ((i = 0; i < 300; ++i)); do
    grep -q '^Successfully loaded' "$work/mirel.log" && break
    sleep 0.1
done
grep -q '^Successfully loaded' "$work/mirel.log" || { echo "Mirel did not load the effect:" >&2; cat "$work/mirel.log" >&2; exit 1; }

mirel_window="$(new_window "$before_mirel")" || { echo "Mirel's window did not appear" >&2; exit 1; }
xdotool windowmove "$mirel_window" "$mirel_window_x" 0
sleep 2
# The effect's editor inside Mirel's window: the bridge's window of the editor's size.
mirel_editor="$(xwininfo -children -tree -id "$mirel_window" |
    awk -v size="${editor_width}x${editor_height}+" '$0 ~ size { print $1; exit }')"
[[ -n "$mirel_editor" ]] || { echo "the editor in Mirel's window was not found" >&2; exit 1; }
xdotool mousemove --window "$mirel_window" "$play_button_x" "$play_button_y" click 1
for ((i = 0; i < 50; ++i)); do
    grep -q '^Playback started' "$work/mirel.log" && break
    sleep 0.1
done
grep -q '^Playback started' "$work/mirel.log" || { echo "Mirel did not start playing:" >&2; cat "$work/mirel.log" >&2; exit 1; }
for client in soak-jalv soak-jalv-editor; do
    jack_connect "Mirel:outport 0" "$client:in_l" 2>/dev/null || true
    jack_connect "Mirel:outport 1" "$client:in_r" 2>/dev/null || true
done

# The factory presets of the stereo effect, as the bundle describes them.
mapfile -t presets < <(grep -ohE '^<[^>]*#preset-stereo-[^>]*>' "$bundle"/*.ttl | tr -d '<>' | sort -u)
mapfile -t controls <"$work/controls"

bridge_pid() { pgrep -P "$mirel_pid" mirel-bridge | head -n 1; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
cpu_ticks() {
    local stat
    stat="$(<"/proc/$1/stat")"
    awk '{ print $12 + $13 }' <<<"${stat##*) }"
}
# The server's xruns: cycles that ended with a client unfinished, and cycles the dummy driver
# itself began late (its thread woke after the period's deadline).

# One curve edit on the editor in window $1: a point added and dragged vertically (a point
# keeps its frequency between its neighbours', so only a vertical drag ends where the pointer
# does), or the point the last edit left dragged into the delete zone.
declare -A added_x=() added_y=()
edit_curve() {
    local window="$1" x y to_y
    if [[ -n "${added_x[$window]:-}" ]]; then
        x="${added_x[$window]}"
        y="${added_y[$window]}"
        to_y=$delete_y
        unset "added_x[$window]" "added_y[$window]"
    else
        x=$((plot_left + RANDOM % (plot_right - plot_left)))
        y=$((plot_top + RANDOM % (plot_bottom - plot_top)))
        to_y=$((plot_top + RANDOM % (plot_bottom - plot_top)))
        added_x[$window]=$x
        added_y[$window]=$to_y
    fi
    xdotool mousemove --window "$window" "$x" "$y" mousedown 1 \
        mousemove --window "$window" "$x" $(((y + to_y) / 2)) \
        mousemove --window "$window" "$x" "$to_y" mouseup 1 2>/dev/null || true
}

random_control() {
    local line="${controls[RANDOM % ${#controls[@]}]}"
    awk -v line="$line" -v r="$RANDOM" 'BEGIN { split(line, f, " "); printf "set %s %.4f\n", f[1], f[2] + (f[3] - f[2]) * r / 32767 }'
}

step_loop() {
    local steps="$1" step=0 mode=0 preset=0
    while ((step < steps)); do
        kill -0 "$jalv_pid" 2>/dev/null || { echo "jalv ended early:" >&2; tail "$work/jalv.log" >&2; exit 1; }
        random_control >&"$jalv_in"
        if ((step % mode_every == 0)); then
            echo "set mode $((mode % modes))" >&"$jalv_in"
            xdotool mousemove --window "$jalv_window" "${mode_button_x[mode % modes]}" "$mode_button_y" click 1 2>/dev/null || true
            ((++mode))
        fi
        if ((step % preset_every == 0 && ${#presets[@]} > 0)); then
            echo "preset ${presets[preset++ % ${#presets[@]}]}" >&"$jalv_in"
        fi
        ((step % edit_every == 0)) && edit_curve "$jalv_window"
        ((step % mirel_edit_every == mirel_edit_every / 2)) && edit_curve "$mirel_editor"
        sleep "$control_interval"
        ((++step))
    done
}

echo "Soak: $minutes min on JACK dummy ($period_frames frames at $sample_rate Hz, real-time), DISPLAY $DISPLAY," \
    "${#controls[@]} controls, ${#presets[@]} presets; warming up for $warm_up s"
step_loop $((warm_up * 50))
bridge="$(bridge_pid)"
names=(jalv jalv-editor Mirel mirel-bridge jackd)
watched=("$jalv_pid" "$editor_pid" "$mirel_pid" "$bridge" "$jack_pid")
start_rss=()
start_ticks=()
for pid in "${watched[@]}"; do
    start_rss+=("$(rss_kb "$pid")")
    start_ticks+=("$(cpu_ticks "$pid")")
done
start_client_xruns="$(client_xruns)"
start_driver_xruns="$(driver_xruns)"
start_ns=$(date +%s%N)
# The loop sleeps between steps; the steps themselves take time too: aim at the wall clock.
end_ns=$((start_ns + minutes * 60 * 1000000000))
half_ns=$(((start_ns + end_ns) / 2))
half_rss=()
while (($(date +%s%N) < end_ns)); do
    step_loop 500
    if ((${#half_rss[@]} == 0 && $(date +%s%N) >= half_ns)); then
        half_at_ns=$(date +%s%N)
        for pid in "${watched[@]}"; do half_rss+=("$(rss_kb "$pid" 2>/dev/null || echo 0)"); done
    fi
done
elapsed_ns=$(($(date +%s%N) - start_ns))
second_half_ns=$(($(date +%s%N) - ${half_at_ns:-start_ns}))

xdotool mousemove --window "$mirel_window" "$play_button_x" "$play_button_y" click 1
for ((i = 0; i < 50; ++i)); do
    grep -q '^Playback stopped' "$work/mirel.log" && break
    sleep 0.1
done
late="$(grep -oE '^Playback stopped \(([0-9]+)' "$work/mirel.log" | grep -oE '[0-9]+' | tail -n 1)"

hz="$(getconf CLK_TCK)"
echo "after $(awk -v ns="$elapsed_ns" 'BEGIN { printf "%.1f", ns / 6e10 }') min:"
for i in "${!names[@]}"; do
    pid="${watched[i]}"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "  ${names[i]}: ended during the run"
        continue
    fi
    end_rss="$(rss_kb "$pid")"
    end_ticks="$(cpu_ticks "$pid")"
    awk -v name="${names[i]}" -v a="${start_rss[i]}" -v m="${half_rss[i]:-${start_rss[i]}}" -v b="$end_rss" \
        -v ns="$elapsed_ns" -v half_ns="$second_half_ns" -v ticks=$((end_ticks - start_ticks[i])) -v hz="$hz" 'BEGIN {
            printf "  %-12s RSS %.1f -> %.1f -> %.1f MB (%+.2f MB per hour over the second half)   CPU %.1f %% of one core\n",
                name, a / 1024, m / 1024, b / 1024, (b - m) / 1024 / (half_ns / 3.6e12), 100 * ticks / hz / (ns / 1e9)
        }'
done
echo "  JACK xruns during the run: $(($(client_xruns) - start_client_xruns)) cycles with a client unfinished," \
    "$(($(driver_xruns) - start_driver_xruns)) cycles the driver began late" \
    "(since the server started: $(client_xruns) and $(driver_xruns))"
echo "  clients late in the run's cycles: $(grep -oE 'client = [^ ]+ was not finished' "$jack_log" |
    sort | uniq -c | awk '{ printf "%s%s %s", sep, $4, $1; sep = ", " }')"
echo "  bridge: ${late:-unknown} blocks of the effect came too late (since playback started)"
grep -E '^(\(aufx|Could not|Failed)' "$work/mirel.log" | sed 's/^/  Mirel: /' || true
