// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "golden/GoldenCases.h"

#include <algorithm>
#include <stdexcept>

namespace mirel::golden {

namespace {

using A = ParameterAddress;

/// Delay: short and uneven delays (two of them reach the LFO's lower clamp), strong feedback so
/// several echoes of every event repeat within the render, a deep LFO sweep, and a change of
/// the mix and the output gain halfway that the smoothers ramp.
GoldenCase delayCase() {
    return {
        .name = "delay",
        .settings = {{A::inputGain, -3.0f}, {A::outputGain, 1.5f}, {A::dryWet, 80.0f},
                     {A::feedback, 55.0f}, {A::lfoRate, 3.0f}, {A::lfoDepth, 50.0f},
                     {A::mode, 0.0f}},
        .curve = {{20.0f, 120.0f}, {300.0f, 260.0f}, {1500.0f, 90.0f}, {6000.0f, 180.0f},
                  {20000.0f, 40.0f}},
        .changes = {{26000, A::dryWet, 100.0f}, {26000, A::outputGain, -1.0f}},
        .hostTempo = std::nullopt,
        .tailSeconds = 0.4,
    };
}

/// Freeze: delay mode first, then a render event mid-call switches to freeze, which captures
/// the spectrum of that moment, and turns the classifier on at a moderate sensitivity so the
/// later bursts and clicks pass the live spectrum through in their onset bins.
GoldenCase freezeCase() {
    return {
        .name = "freeze",
        .settings = {{A::dryWet, 90.0f}, {A::feedback, 30.0f}, {A::lfoDepth, 20.0f},
                     {A::mode, 0.0f}, {A::sourceSensitivity, 0.0f}},
        .curve = {},
        .changes = {{13300, A::mode, 1.0f}, {13300, A::sourceSensitivity, 35.0f}},
        .hostTempo = std::nullopt,
        .tailSeconds = 0.0,
    };
}

/// Scatter: a high speed (a shuffle of 74 swaps reaching 50 bins every 12 frames) on top of the
/// default curve's delays, feedback, and an LFO synced to the host's tempo (132 BPM picks 2.2 Hz).
GoldenCase scatterCase() {
    return {
        .name = "scatter",
        .settings = {{A::dryWet, 100.0f}, {A::feedback, 40.0f}, {A::lfoRate, 2.0f},
                     {A::lfoDepth, 30.0f}, {A::tempoSync, 1.0f}, {A::scatterSpeed, 90.0f},
                     {A::mode, 2.0f}},
        .curve = {},
        .changes = {},
        .hostTempo = 132.0,
        .tailSeconds = 0.4,
    };
}

} // namespace

std::vector<GoldenCase> goldenCases() { return {delayCase(), freezeCase(), scatterCase()}; }

GoldenCase goldenCase(const std::string& name) {
    for (GoldenCase& golden : goldenCases()) {
        if (golden.name == name) return golden;
    }
    throw std::out_of_range("no golden case named " + name);
}

GoldenCase withSetting(GoldenCase golden, ParameterAddress address, float value) {
    auto& settings = golden.settings;
    std::erase_if(settings, [address](const ParameterSetting& s) { return s.address == address; });
    settings.push_back({address, value});
    return golden;
}

} // namespace mirel::golden
