// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// lifecycle: deactivate and activate give a fresh start (the same output as a new instance),
// ports connected to new buffers between runs change nothing, the plug-in runs with its
// optional ports unconnected, and loading and unloading its library many times (the last
// instance freed each time, so the host unloads the library) does not grow the heap.
#include "mirel-validate/Renders.h"
#include "mirel-validate/ValidationBattery.h"

#include <malloc.h>

namespace mirel::validate {

namespace {

using lv2host::BufferAliasing;

constexpr double kRenderSeconds = 1.0;
constexpr double kOtherSeconds = 0.3;
constexpr uint32_t kOtherBlock = 137;
constexpr int kActivationCycles = 3;
constexpr int kWarmUpLoads = 3;
constexpr int kLeastLoads = 16;
constexpr int kMostLoads = 200;
/// What a load and unload may leave behind on average (allocator rounding, lazily grown host
/// tables); a plug-in that leaks its library's globals leaves kilobytes.
constexpr double kAllowedGrowthPerLoad = 1024.0;

size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

Signal joined(const Signal& first, const Signal& second) {
    Signal whole = first;
    for (size_t c = 0; c < whole.size(); ++c) whole[c].insert(whole[c].end(), second[c].begin(), second[c].end());
    return whole;
}

bool reactivation(ValidationContext& context, const Signal& input, const Signal& reference, std::string& failure) {
    auto instance = context.activeInstance();
    for (int cycle = 1; cycle <= kActivationCycles; ++cycle) {
        context.note("deactivate and activate, cycle " + std::to_string(cycle));
        instance->process(noise(instance->inputChannels(), framesAt(kOtherSeconds, kTestSampleRate), context.random()),
                          kOtherBlock);
        instance->deactivate();
        instance->activate();
        const Signal output = instance->process(input, kReferenceBlock);
        if (!sameOutput(reference, output, failure, "after deactivate and activate (cycle " + std::to_string(cycle) + ")")) {
            return false;
        }
    }
    return true;
}

bool reconnection(ValidationContext& context, const Signal& input, const Signal& reference, std::string& failure) {
    context.note("connecting ports to new buffers");
    auto instance = context.activeInstance();
    const size_t half = framesOf(input) / 2 / kReferenceBlock * kReferenceBlock;
    const Signal first = instance->process(slice(input, 0, half), kReferenceBlock);
    instance->connect(BufferAliasing::separate, true, true);
    const Signal second = instance->process(slice(input, half, framesOf(input)), kReferenceBlock);
    return sameOutput(reference, joined(first, second), failure, "ports connected to new buffers between runs");
}

bool withoutOptionalPorts(ValidationContext& context, const Signal& input, const Signal& reference,
                          std::string& failure) {
    context.note("running without the optional ports");
    auto instance = context.activeInstance();
    instance->connect(BufferAliasing::separate, false);
    const Signal output = instance->process(input, kReferenceBlock);
    if (const auto bad = firstNonFinite(output)) {
        failure = "optional ports unconnected: output " + describe(*bad);
        return false;
    }
    for (const auto& port : context.ports().all) {
        if (port.optional && port.kind == lv2host::PortKind::audio) return true; // its audio is missing
    }
    return sameOutput(reference, output, failure, "optional ports unconnected");
}

void loadRunUnload(ValidationContext& context) {
    auto instance = context.activeInstance();
    instance->process(silence(instance->inputChannels(), kReferenceBlock), kReferenceBlock);
}

bool loadsWithoutGrowth(ValidationContext& context, std::string& failure) {
    context.note("loading and unloading the library");
    for (int i = 0; i < kWarmUpLoads; ++i) loadRunUnload(context);
    const size_t before = heapInUse();
    int loads = 0;
    while (loads < kMostLoads && (loads < kLeastLoads || context.timeLeft())) {
        loadRunUnload(context);
        ++loads;
    }
    const double growth = (double(heapInUse()) - double(before)) / loads;
    if (growth <= kAllowedGrowthPerLoad) return true;
    failure = "the heap grows by " + numberText(std::round(growth)) + " bytes per load and unload of the library (" +
              std::to_string(loads) + " loads)";
    return false;
}

} // namespace

TestOutcome testLifecycle(ValidationContext& context) {
    Findings findings;
    std::string failure;
    {
        const uint32_t latency = context.reportedLatency();
        const Signal input = noise(uint32_t(context.ports().audioInputs.size()),
                                   latency + framesAt(kRenderSeconds, kTestSampleRate), context.random());
        const Signal reference = renderFresh(context, input);
        if (!reactivation(context, input, reference, failure)) findings.add(failure);
        if (!reconnection(context, input, reference, failure)) findings.add(failure);
        if (!withoutOptionalPorts(context, input, reference, failure)) findings.add(failure);
    }
    // Every instance is gone here, so each load below is a real load of the library.
    if (!loadsWithoutGrowth(context, failure)) findings.add(failure);
    return findings.outcome("heap stable over loads and unloads of the library");
}

} // namespace mirel::validate
