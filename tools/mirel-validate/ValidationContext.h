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
#include <mutex>
#include <optional>
#include <random>
#include <string>

namespace mirel::validate {

/// The rate and block length of every test that does not pick its own.
constexpr double kTestSampleRate = 44100.0;
constexpr uint32_t kLongestBlock = 4096;
/// The block length of reference renders: a common host block.
constexpr uint32_t kReferenceBlock = 512;

/// Whether the plug-in renders the same input the same way twice from the same start, and how
/// closely the tests that compare renders may then ask two renders to agree.
struct Determinism {
    float spread = 0.0f;    // the largest difference of two renders from the same start
    float tolerance = 0.0f; // what comparisons allow on top of rounding
    bool compare = true;    // false: too random to compare sample by sample
};

/// What a test process tells the validator while it runs: a step ('N'), a sign of progress
/// ('H'), a warning ('W'), a note on how the test adapted ('I').
using ReportSink = std::function<void(char tag, const std::string& text)>;
constexpr char kStepTag = 'N';
constexpr char kProgressTag = 'H';
constexpr char kWarningTag = 'W';
constexpr char kRemarkTag = 'I';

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
    /// The seconds a test may spend on random cases (the level).
    double budgetSeconds() const { return double(mOptions.level); }
    /// The seconds a whole test may take before it counts as slow: its fixed cases grow with
    /// the plug-in's controls and channels, its random ones with the level.
    double timeLimitSeconds() const;
    /// How long a test waits for an output to converge (after a hostile value, a hostile
    /// input): a reverb's or a slow smoother's memory takes seconds; more with the level.
    double longestSettleSeconds() const;

    /// Tells the runner what the test is doing now, so that a crash can be reported with it.
    void note(const std::string& step) const;
    void setReportSink(ReportSink sink) { mSink = std::move(sink); }
    /// A warning for the test's report (it does not fail the test).
    void warn(const std::string& warning) const { send(kWarningTag, warning); }
    /// A note on how the test adapted itself to the plug-in.
    void remark(const std::string& remark) const { send(kRemarkTag, remark); }
    /// A sign that the test is still making progress (sent at most a few times a second).
    void progress() const;

    /// Set once by the first comparison of renders in this process.
    const std::optional<Determinism>& measuredDeterminism() const { return mDeterminism; }
    void setDeterminism(const Determinism& determinism) { mDeterminism = determinism; }

private:
    void send(char tag, const std::string& text) const;

    LilvWorld* mWorld;
    const LilvPlugin* mPlugin;
    lv2host::PluginPorts mPorts;
    ValidateOptions mOptions;
    lv2host::UridMap mUrids;
    MidiScript mMidi;
    std::mt19937 mRandom;
    std::chrono::steady_clock::time_point mDeadline;
    mutable std::chrono::steady_clock::time_point mLastProgress;
    /// Instances run on several threads at once (concurrency, saves during run()), and each run
    /// reports progress: one report at a time.
    mutable std::mutex mReportLock;
    ReportSink mSink;
    std::optional<Determinism> mDeterminism;
};

} // namespace mirel::validate
