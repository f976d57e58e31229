// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/ValidationContext.h"

#include "mirel-validate/SampleRatePorts.h"
#include "mirel-validate/SignalChecks.h"

#include <cmath>

namespace mirel::validate {

namespace {

/// A test's fixed cases take well under this for a plug-in with few controls.
constexpr double kBaseLimitSeconds = 60.0;
/// Fixed cases per control and channel (hostile values, extremes) cost this much more.
constexpr double kSecondsPerControl = 1.0;
constexpr double kSecondsPerChannel = 5.0;
/// The random phase may run this many times its budget (a slow case started near its end).
constexpr double kBudgetMargin = 2.0;
constexpr double kBaseSettleSeconds = 5.0;
constexpr double kSettleSecondsPerLevel = 1.0;
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

} // namespace

ValidationContext::ValidationContext(LilvWorld* world, const LilvPlugin* plugin, const ValidateOptions& options)
    : mWorld(world), mPlugin(plugin), mPorts(scaledToRate(lv2host::describePorts(world, plugin), kTestSampleRate)),
      mOptions(options), mMidi(mUrids, midiTestScript()), mRandom(options.seed) {
    startClock();
}

std::unique_ptr<lv2host::PluginInstance> ValidationContext::activeInstance(double sampleRate) {
    lv2host::InstanceSettings settings{sampleRate, kLongestBlock};
    settings.nominalBlockLength = kReferenceBlock;
    settings.stateFolder = mOptions.workFolder;
    settings.afterRun = [this] { progress(); };
    auto instance = std::make_unique<lv2host::PluginInstance>(mPlugin, mPorts, mUrids, settings);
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

double ValidationContext::timeLimitSeconds() const {
    if (mOptions.timeLimitSeconds != 0) return double(mOptions.timeLimitSeconds);
    const size_t channels = mPorts.audioInputs.size() + mPorts.audioOutputs.size();
    return kBaseLimitSeconds + kBudgetMargin * budgetSeconds() + kSecondsPerControl * double(mPorts.controlInputs.size()) +
           kSecondsPerChannel * double(channels);
}

double ValidationContext::longestSettleSeconds() const {
    return kBaseSettleSeconds + kSettleSecondsPerLevel * double(mOptions.level);
}

void ValidationContext::note(const std::string& step) const { send(kStepTag, step); }

void ValidationContext::send(char tag, const std::string& text) const {
    const std::lock_guard lock(mReportLock);
    if (mSink) mSink(tag, text);
}

void ValidationContext::progress() const {
    const auto now = std::chrono::steady_clock::now();
    {
        const std::lock_guard lock(mReportLock);
        if (now - mLastProgress < kProgressInterval) return;
        mLastProgress = now;
    }
    send(kProgressTag, {});
}

} // namespace mirel::validate
