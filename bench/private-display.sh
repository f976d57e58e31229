# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
#
# Sourced by the benchmark scripts: start_private_display FOLDER GEOMETRY starts an Xvfb of its
# own (-displayfd lets the server pick a free display number and tell it once it accepts
# clients), exports DISPLAY and sets xvfb_pid; it ends the script when no server starts.
start_private_display() {
    local folder="$1" geometry="$2" display_fd
    exec {display_fd}>"$folder/display"
    Xvfb -displayfd "$display_fd" -screen 0 "$geometry" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    exec {display_fd}>&-
    for ((i = 0; i < 100; ++i)); do
        [[ -s "$folder/display" ]] && break
        sleep 0.1
    done
    [[ -s "$folder/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$folder/display")"
}
