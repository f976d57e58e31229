// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// instantiate: an instance at every common sample rate, each running one block to a finite
// output; the line reports the median time instantiation took.
#include "mirel-validate/SignalChecks.h"
#include "mirel-validate/ValidationBattery.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

namespace mirel::validate {

namespace {

constexpr std::array<double, 5> kSampleRates{22050.0, 44100.0, 48000.0, 96000.0, 192000.0};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string millisecondsText(double milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", milliseconds);
    return text;
}

} // namespace

TestOutcome testInstantiate(ValidationContext& context) {
    std::vector<double> times;
    for (const double rate : kSampleRates) {
        context.note("instantiating at " + numberText(rate) + " Hz");
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<lv2host::PluginInstance> instance;
        try {
            instance = context.activeInstance(rate);
        } catch (const lv2host::InstantiationFailed& failure) {
            return TestOutcome::fail(failure.what());
        }
        times.push_back(millisecondsSince(start));
        const Signal output = instance->process(noise(instance->inputChannels(), kReferenceBlock, context.random()),
                                                kReferenceBlock);
        if (const auto bad = firstNonFinite(output)) {
            return TestOutcome::fail("output " + describe(*bad) + " at " + numberText(rate) + " Hz");
        }
    }
    std::sort(times.begin(), times.end());
    return TestOutcome::pass("median " + millisecondsText(times[times.size() / 2]) + " at " +
                             std::to_string(times.size()) + " rates");
}

} // namespace mirel::validate
