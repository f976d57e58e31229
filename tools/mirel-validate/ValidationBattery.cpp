// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/ValidationBattery.h"

#include <array>

namespace mirel::validate {

std::span<const ValidationTest> validationBattery() {
    static constexpr std::array<ValidationTest, 14> kBattery{{
        {"description", testDescription},
        {"instantiate", testInstantiate},
        {"audio", testAudio},
        {"controls", testControls},
        {"input", testInput},
        {"state", testState},
        {"real-time safety", testRealtimeSafety},
        {"concurrency", testConcurrency},
        {"lifecycle", testLifecycle},
        {"instrument", testInstrument},
        {"state round trip", testStateRoundTrip},
        {"presets", testPresets},
        {"locale", testLocale},
        {"editor", testEditor},
    }};
    return kBattery;
}

} // namespace mirel::validate
