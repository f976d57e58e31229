// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// input: hostile samples in the audio input (NaN, infinities, huge values, denormals,
// full-scale DC). Finite input of a sane size gives finite output (a huge one, 1e30 or FLT_MAX,
// may overflow while it lasts: that is IEEE arithmetic); after any of them, once the input is
// normal again, the output becomes finite and carries the signal again (not silenced) within a
// settling time that a reverb's or limiter's memory may need. In silence after noise, no output
// is subnormal.
#include "mirel-validate/Renders.h"
#include "mirel-validate/SilencePhase.h"
#include "mirel-validate/ValidationBattery.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace mirel::validate {

namespace {

constexpr double kLeadSeconds = 0.25;
constexpr double kSegmentSeconds = 0.25;
constexpr double kSettleSeconds = 1.0;
constexpr double kProbeSeconds = 0.25;
/// A recovered output carries at least this share of a clean render's level (-20 dB).
constexpr double kAliveShare = 0.1;
/// Below this a clean render counts as silent, and nothing is asked of the level.
constexpr double kSilentLevel = 1e-6;
constexpr float kDenormalScale = 1e-39f;
constexpr float kFullScale = 1.0f;

struct InputFault {
    const char* name;
    float value;     // the hostile sample, or the DC level of a segment
    bool segment;    // a whole segment instead of one sample
    bool scaleNoise; // the segment is the noise scaled by `value` (denormals)
    bool mayOverflow; // output that is not finite while it lasts is no fault
};

const InputFault kFaults[] = {
    {"nan", std::numeric_limits<float>::quiet_NaN(), false, false, true},
    {"inf", std::numeric_limits<float>::infinity(), false, false, true},
    {"-inf", -std::numeric_limits<float>::infinity(), false, false, true},
    {"1e+30", 1e30f, false, false, true},
    {"-1e+30", -1e30f, false, false, true},
    {"FLT_MAX", FLT_MAX, false, false, true},
    {"denormals", kDenormalScale, true, true, false},
    {"full-scale DC", kFullScale, true, false, false},
};

/// Why an output probe is not recovered: not finite, silenced, too quiet; empty when it is.
std::string recoveryProblem(const Signal& output, const Signal& clean) {
    if (const auto bad = firstNonFinite(output)) return "output " + describe(*bad);
    const double cleanLevel = rms(clean);
    const double level = rms(output);
    if (cleanLevel <= kSilentLevel || level >= kAliveShare * cleanLevel) return {};
    if (level == 0.0) return "output silent";
    return "the output stays " + numberText(20.0 * std::log10(level / cleanLevel)) + " dB below normal";
}

class InputRun {
public:
    explicit InputRun(ValidationContext& context)
        : mContext(context), mLatency(context.reportedLatency()),
          mChannels(uint32_t(context.ports().audioInputs.size())) {}

    /// `fault` at `frame` (of channel `channel`, or all channels when it is past the last).
    bool check(const InputFault& fault, size_t frame, uint32_t channel, std::span<const uint32_t> blocks,
               std::string& failure) {
        const std::string what = std::string(fault.name) + " in the input";
        mContext.note(what);
        const uint32_t segment = fault.segment ? framesAt(kSegmentSeconds, kTestSampleRate) : 1;
        const size_t settled = frame + segment + mLatency + framesAt(kSettleSeconds, kTestSampleRate);
        const Signal clean = noise(mChannels, settled, mContext.random());
        Signal hostile = clean;
        for (uint32_t c = 0; c < mChannels; ++c) {
            if (channel < mChannels && c != channel) continue;
            for (size_t i = frame; i < frame + segment; ++i) {
                hostile[c][i] = fault.scaleNoise ? clean[c][i] * fault.value : fault.value;
            }
        }
        auto tested = mContext.activeInstance();
        auto reference = mContext.activeInstance();
        const Signal output = tested->process(hostile, blocks);
        reference->process(clean, blocks);
        if (!fault.mayOverflow) {
            if (const auto bad = firstNonFinite(output)) {
                failure = what + ": output " + describe(*bad);
                return false;
            }
        }
        // Probes of normal input until the output has recovered, or the longest settling time.
        const uint32_t probe = framesAt(kProbeSeconds, kTestSampleRate);
        for (double waited = kSettleSeconds;; waited += kProbeSeconds) {
            const Signal input = noise(mChannels, probe, mContext.random());
            const std::string problem = recoveryProblem(tested->process(input, blocks), reference->process(input, blocks));
            if (problem.empty()) return true;
            if (waited >= mContext.longestSettleSeconds()) {
                failure = what + ": no recovery within " + numberText(std::round(waited)) + " s, " + problem;
                return false;
            }
        }
    }

private:
    ValidationContext& mContext;
    uint32_t mLatency;
    uint32_t mChannels;
};

} // namespace

TestOutcome testInput(ValidationContext& context) {
    if (context.ports().audioInputs.empty()) return TestOutcome::pass("no audio input");
    InputRun run(context);
    Findings findings;
    std::string failure;
    const size_t lead = framesAt(kLeadSeconds, kTestSampleRate);
    const uint32_t allChannels = uint32_t(context.ports().audioInputs.size());
    for (const InputFault& fault : kFaults) {
        if (!run.check(fault, lead, allChannels, std::span(&kReferenceBlock, 1), failure)) findings.add(failure);
    }
    if (!silenceWithoutSubnormals(context, failure)) findings.add(failure);
    std::mt19937& random = context.random();
    while (findings.empty() && context.timeLeft()) {
        const InputFault& fault = kFaults[random() % std::size(kFaults)];
        const std::vector<uint32_t> plan = randomBlockPlan(random, 1);
        const size_t frame = lead + random() % lead;
        if (!run.check(fault, frame, uint32_t(random() % (allChannels + 1)), plan, failure)) findings.add(failure);
    }
    return findings.outcome(std::to_string(std::size(kFaults)) + " kinds of hostile input");
}

} // namespace mirel::validate
