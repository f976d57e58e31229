// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What every test of the battery works with: the plug-in under test, a host for its
// instances, the test's time budget and its random source.

#include "mirel-validate/MidiScript.h"
#include "lv2host/PluginInstance.h"
#include "mirel-validate/ValidateOptions.h"

#include <lilv/lilv.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace mirel::validate {

/// The rate and block length of every test that does not pick its own.
constexpr double kTestSampleRate = 44100.0;
constexpr uint32_t kLongestBlock = 4096;
/// The block length of reference renders: a common host block.
constexpr uint32_t kReferenceBlock = 512;

class ValidationContext {
public:
    ValidationContext(LilvWorld* world, const LilvPlugin* plugin, const ValidateOptions& options);

    LilvWorld* world() const { return mWorld; }
    const LilvPlugin* plugin() const { return mPlugin; }
    const lv2host::PluginPorts& ports() const { return mPorts; }
    const ValidateOptions& options() const { return mOptions; }
    lv2host::UridMap& urids() { return mUrids; }
    std::mt19937& random() { return mRandom; }

    /// A new instance, its controls at their start values, the test MIDI on its MIDI inputs, activated.
    std::unique_ptr<lv2host::PluginInstance> activeInstance(double sampleRate = kTestSampleRate);
    /// The latency the plug-in reports, read after one run of a new instance; 0 without a latency port.
    uint32_t reportedLatency();

    /// Starts the test's clock; `timeLeft` is true until the test's seconds are spent.
    void startClock();
    bool timeLeft() const;
    /// The seconds a test may spend (the level).
    double budgetSeconds() const { return double(mOptions.level); }

    /// Tells the runner what the test is doing now, so that a crash can be reported with it.
    void note(const std::string& step) const;
    void setNoteSink(std::function<void(const std::string&)> sink) { mNoteSink = std::move(sink); }

private:
    LilvWorld* mWorld;
    const LilvPlugin* mPlugin;
    lv2host::PluginPorts mPorts;
    ValidateOptions mOptions;
    lv2host::UridMap mUrids;
    MidiScript mMidi;
    std::mt19937 mRandom;
    std::chrono::steady_clock::time_point mDeadline;
    std::function<void(const std::string&)> mNoteSink;
};

} // namespace mirel::validate
