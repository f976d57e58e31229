#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
# Installs what is needed, builds everything and installs the LV2 bundle for the user. With a
# display it then starts Mirel, the host application (the effect's editor and its looping sound);
# without one it writes the example sound and renders it through the effect. Works from any
# directory.
set -euo pipefail
"$(dirname "$0")/install-deps.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cmake --preset default
cmake --build --preset default
# The LV2 bundle into the user's LV2 folder (MIREL_LV2_INSTALL_DIR, ~/.lv2 unless changed).
cmake --install build/default --component lv2
lv2dir=$(sed -n 's/^MIREL_LV2_INSTALL_DIR:[A-Z]*=//p' build/default/CMakeCache.txt)
tools="$root/build/default/tools"

if [ -n "${DISPLAY:-}" ]; then
    echo
    echo "LV2 plug-in bundle:   $lv2dir/MirelExtension.lv2"
    echo "Starting Mirel, the host application: press \"Play\" to hear its sound through the effect."
    exec "$root/build/default/Mirel/Mirel"
fi

example="$root/build/example"
mkdir -p "$example"
"$tools/mirel-synth/mirel-synth" "$example/synth.wav"
"$tools/mirel-render/mirel-render" "$example/synth.wav" "$example/synth-mirel.wav" \
    --dryWet 60 --feedback 45 --align

echo
echo "No display (DISPLAY is not set), so Mirel, the host application, was not started;"
echo "the example sound was rendered through the effect instead."
echo "Example sound:        $example/synth.wav"
echo "Through the effect:   $example/synth-mirel.wav"
echo "Try other settings:   $tools/mirel-render/mirel-render --help"
echo "LV2 plug-in bundle:   $lv2dir/MirelExtension.lv2"
echo "                      LV2 hosts (Ardour, Carla, Qtractor, jalv, ...) can now load \"Mirel\" and \"Mirel Mono\"."
echo "With a display, this script starts Mirel:  $root/build/default/Mirel/Mirel"
