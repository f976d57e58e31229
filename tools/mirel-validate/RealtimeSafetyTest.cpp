// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// real-time safety: a busy session (blocks of every length, control changes every block,
// bypass, tempo events, reactivation and state restores between runs) with every run() inside
// a counted section: run() must not allocate, free, lock, wait, sleep or touch files. A plug-in
// that does not declare lv2:hardRTCapable makes no promise about allocation: for it allocation
// is a warning. pthread_mutex_trylock never waits and is reported apart, as real-time safe.
#include "lv2host/LilvPointers.h"
#include "mirel-validate/HostileValues.h"
#include "mirel-validate/Renders.h"
#include "mirel-validate/ValidationBattery.h"
#include "realtime/RealtimeInterposer.h"

#include <lv2/core/lv2.h>

#include <array>

namespace mirel::validate {

using realtime::isAllocation;
using realtime::isRealtimeSafe;
using realtime::RealtimeCall;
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

bool declaresHardRealtime(ValidationContext& context) {
    const lv2host::Node hardRealtime(lilv_new_uri(context.world(), LV2_CORE__hardRTCapable));
    return lilv_plugin_has_feature(context.plugin(), hardRealtime.get());
}

bool isUnsafe(RealtimeCall call) { return !isRealtimeSafe(call); }
bool isUnsafeAllocation(RealtimeCall call) { return isAllocation(call); }
bool isUnsafeOther(RealtimeCall call) { return !isRealtimeSafe(call) && !isAllocation(call); }

TestOutcome verdictOn(const RealtimeCallCounts& total, const std::string& firstCalling, bool hardRealtime) {
    Findings findings;
    const std::string where = "run() called ";
    const std::string first = ", first in " + firstCalling;
    const RealtimeCallCounts allocation = total.only(isUnsafeAllocation), other = total.only(isUnsafeOther);
    if (!other.none()) findings.add(where + other.describe() + first);
    if (!allocation.none() && hardRealtime) findings.add(where + allocation.describe() + first);
    if (!allocation.none() && !hardRealtime) {
        findings.warn(where + allocation.describe() + " (the plug-in does not declare lv2:hardRTCapable)");
    }
    const RealtimeCallCounts safe = total.only(isRealtimeSafe);
    std::string detail = allocation.none() ? "no allocation, lock, wait or file call in run()"
                                           : "no lock, wait or file call in run()";
    if (!safe.none()) detail += "; " + safe.describe() + " (real-time safe)";
    return findings.outcome(detail);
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
        const uint32_t frames = instance->runLength(run % (kRunFrames.size() + 1) == kRunFrames.size()
                                                        ? 1 + uint32_t(random() % kLongestBlock)
                                                        : kRunFrames[run % (kRunFrames.size() + 1)]);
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
        context.note("run " + std::to_string(run + 1) + " of " + std::to_string(frames) + " frames, random control values");
        instance->prepareRun(frames);
        takeRealtimeCallCounts();
        {
            RunSection section;
            instance->runPrepared(frames);
        }
        const RealtimeCallCounts counts = takeRealtimeCallCounts();
        instance->performWork();
        context.progress();
        if (!counts.only(isUnsafe).none() && firstCalling.empty()) {
            firstCalling = "run " + std::to_string(run + 1) + " of " + std::to_string(frames) + " frames";
        }
        for (size_t i = 0; i < counts.calls.size(); ++i) total.calls[i] += counts.calls[i];
    }
    return verdictOn(total, firstCalling, declaresHardRealtime(context));
}

} // namespace mirel::validate
