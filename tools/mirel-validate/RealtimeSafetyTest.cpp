// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// real-time safety: a busy session (blocks of every length, control changes every block,
// bypass, tempo events, reactivation and state restores between runs) with every run() inside
// a counted section: run() must not allocate, free, lock, wait, sleep or touch files.
#include "mirel-validate/HostileValues.h"
#include "mirel-validate/Renders.h"
#include "mirel-validate/ValidationBattery.h"
#include "realtime/RealtimeInterposer.h"

#include <array>

namespace mirel::validate {

using realtime::RealtimeCallCounts;
using realtime::RunSection;
using realtime::takeRealtimeCallCounts;

namespace {

constexpr std::array<uint32_t, 8> kRunFrames{0, 1, 17, 64, 137, 512, 4096, 3};
constexpr size_t kLeastRuns = 256;
constexpr size_t kReactivateEvery = 61;
constexpr size_t kRestoreEvery = 47;
constexpr size_t kTempoEvery = 7;
constexpr size_t kBypassEvery = 17;

void fillInput(lv2host::PluginInstance& instance, uint32_t frames, std::mt19937& random) {
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    for (uint32_t c = 0; c < instance.inputChannels(); ++c) {
        float* input = instance.inputBuffer(c);
        for (uint32_t i = 0; i < frames; ++i) input[i] = sample(random);
    }
}

} // namespace

TestOutcome testRealtimeSafety(ValidationContext& context) {
    auto instance = context.activeInstance();
    const auto& ports = context.ports();
    std::mt19937& random = context.random();
    const lv2host::PluginState saved = instance->saveState();
    takeRealtimeCallCounts();
    RealtimeCallCounts total;
    std::string firstCalling;
    size_t run = 0;
    for (; run < kLeastRuns || context.timeLeft(); ++run) {
        const uint32_t frames = run % (kRunFrames.size() + 1) == kRunFrames.size()
                                    ? 1 + uint32_t(random() % kLongestBlock) : kRunFrames[run % (kRunFrames.size() + 1)];
        for (const uint32_t index : ports.settableControls()) instance->control(index) = randomValue(ports.all[index], random);
        for (const uint32_t index : ports.controlInputs) {
            if (ports.all[index].enabled) instance->control(index) = run % kBypassEvery == kBypassEvery - 1 ? 0.0f : 1.0f;
        }
        if (run % kTempoEvery == 0) instance->queueTempo(float(60 + run % 120));
        if (run % kReactivateEvery == kReactivateEvery - 1) {
            instance->deactivate();
            instance->activate();
        }
        if (run % kRestoreEvery == kRestoreEvery - 1) instance->restoreState(saved);
        fillInput(*instance, frames, random);
        instance->prepareRun(frames);
        takeRealtimeCallCounts();
        {
            RunSection section;
            instance->runPrepared(frames);
        }
        const RealtimeCallCounts counts = takeRealtimeCallCounts();
        if (!counts.none() && firstCalling.empty()) {
            firstCalling = "run " + std::to_string(run + 1) + " of " + std::to_string(frames) + " frames";
        }
        for (size_t i = 0; i < counts.calls.size(); ++i) total.calls[i] += counts.calls[i];
    }
    if (!total.none()) return TestOutcome::fail("run() called " + total.describe() + ", first in " + firstCalling);
    return TestOutcome::pass("no allocation, lock, wait or file call in run()");
}

} // namespace mirel::validate
