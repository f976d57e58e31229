// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What a host reads about a plug-in's ports from its description before connecting them.

#include <lilv/lilv.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirel::lv2host {

enum class PortKind { audio, control, atom, cv, unknown };

struct PortInfo {
    uint32_t index = 0;
    std::string symbol;
    PortKind kind = PortKind::unknown;
    bool input = false;
    bool optional = false; // lv2:connectionOptional
    // Control ranges; NaN where the description gives none.
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
    bool sampleRate = false; // lv2:sampleRate: the bounds are fractions of the rate
    bool toggled = false;
    bool integer = false;
    bool enumeration = false;
    bool reportsLatency = false; // the latency output (lv2:reportsLatency or lv2:designation lv2:latency)
    bool enabled = false;        // the bypass switch (lv2:designation lv2:enabled)
    // Atom ports.
    bool sequence = false;
    bool supportsTimePosition = false;
    bool supportsMidi = false; // a sequence input that takes midi:MidiEvent
    uint32_t minimumSize = 0; // resize-port:minimumSize in bytes, 0 when not given

    /// The value a host sets before the first run: the default, else the minimum, else 0.
    float startValue() const;
    /// `value` limited to the declared range (the range's ends where one is missing).
    float limited(float value) const;
};

struct PluginPorts {
    std::vector<PortInfo> all;
    std::vector<uint32_t> audioInputs;   // port indices, in index order
    std::vector<uint32_t> audioOutputs;
    std::vector<uint32_t> controlInputs;
    std::optional<uint32_t> latencyOutput;

    /// The control inputs a validator may set freely: all but the bypass switch.
    std::vector<uint32_t> settableControls() const;
};

PluginPorts describePorts(LilvWorld* world, const LilvPlugin* plugin);

} // namespace mirel::lv2host
