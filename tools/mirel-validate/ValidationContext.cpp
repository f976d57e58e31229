// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/ValidationContext.h"

#include "mirel-validate/SampleRatePorts.h"
#include "mirel-validate/SignalChecks.h"

#include <cmath>

namespace mirel::validate {

ValidationContext::ValidationContext(LilvWorld* world, const LilvPlugin* plugin, const ValidateOptions& options)
    : mWorld(world), mPlugin(plugin), mPorts(scaledToRate(lv2host::describePorts(world, plugin), kTestSampleRate)),
      mOptions(options), mMidi(mUrids, midiTestScript()), mRandom(options.seed) {
    startClock();
}

std::unique_ptr<lv2host::PluginInstance> ValidationContext::activeInstance(double sampleRate) {
    auto instance = std::make_unique<lv2host::PluginInstance>(mPlugin, mPorts, mUrids,
                                                              lv2host::InstanceSettings{sampleRate, kLongestBlock});
    instance->setMidiSource(&mMidi);
    instance->activate();
    return instance;
}

uint32_t ValidationContext::reportedLatency() {
    if (!mPorts.latencyOutput) return 0;
    auto instance = activeInstance();
    instance->process(silence(instance->inputChannels(), kReferenceBlock), kReferenceBlock);
    const float latency = instance->control(*mPorts.latencyOutput);
    return std::isfinite(latency) && latency > 0.0f ? uint32_t(std::lround(latency)) : 0;
}

void ValidationContext::startClock() {
    mDeadline = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(budgetSeconds()));
}

bool ValidationContext::timeLeft() const { return std::chrono::steady_clock::now() < mDeadline; }

void ValidationContext::note(const std::string& step) const {
    if (mNoteSink) mNoteSink(step);
}

} // namespace mirel::validate
