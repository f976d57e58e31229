// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Where each port sits, shared by the plug-in, the generated descriptions and the tests:
// the audio inputs, the audio outputs, the atom input and output, the bypass switch, the
// latency report, then one control input per parameter in parameter-tree order.

#include <cstdint>

namespace mirel::lv2 {

struct PortLayout {
    uint32_t channels = 2;
    uint32_t parameterCount = 0;

    constexpr uint32_t audioInput(uint32_t channel) const { return channel; }
    constexpr uint32_t audioOutput(uint32_t channel) const { return channels + channel; }
    /// Atom input: time:Position and MIDI.
    constexpr uint32_t controlInput() const { return 2 * channels; }
    /// Atom output, reserved for the editor.
    constexpr uint32_t notifyOutput() const { return 2 * channels + 1; }
    /// The host's bypass switch (lv2:enabled).
    constexpr uint32_t enabledInput() const { return 2 * channels + 2; }
    constexpr uint32_t latencyOutput() const { return 2 * channels + 3; }
    /// Control input of the parameter at `index` in tree order.
    constexpr uint32_t parameterInput(uint32_t index) const { return 2 * channels + 4 + index; }
    constexpr uint32_t portCount() const { return parameterInput(parameterCount); }
};

} // namespace mirel::lv2
