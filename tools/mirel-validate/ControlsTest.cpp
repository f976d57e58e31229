// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// controls: every control input at its minimum, maximum and default, random values every
// block, and hostile values (NaN, infinities, huge and out-of-range values) every block, with
// hostile tempos through the atom inputs: the output stays finite. After a hostile value the
// port returns to normal and the output must become what a plug-in that was given the sound
// value instead (limited to the range, or the last good one kept) gives, within a settling time
// that a reverb's tail or a slow smoother may need.
#include "mirel-validate/HostileValues.h"
#include "mirel-validate/Renders.h"
#include "mirel-validate/ValidationBattery.h"

#include <array>
#include <chrono>
#include <cmath>
#include <limits>

namespace mirel::validate {

namespace {

using lv2host::PluginInstance;
using lv2host::PortInfo;

constexpr uint32_t kBlocksPerValue = 2;
/// After a hostile value: time for smoothing to settle (on top of the latency), then the part
/// that is compared.
constexpr double kSettleSeconds = 0.5;
constexpr double kProbeSeconds = 0.25;
/// The recovered output may differ from the sound plug-in's by this share of its peak.
constexpr float kRecoveryShare = 1e-3f;
/// An output that never converges sample by sample (an oscillator's or counter's phase moved
/// by the hostile value) is recovered when its level is within this of the sound one's.
constexpr double kPhaseLevelDecibels = 1.0;
constexpr double kLeastLevel = 1e-9;
/// Seconds per level for hostile values after their first round.
constexpr double kHostileSecondsPerLevel = 10.0;
constexpr size_t kRandomRoundBlocks = 48;
/// One random block in this many gets a hostile value in one of its controls.
constexpr uint32_t kHostileOneIn = 8;
constexpr std::array<float, 7> kHostileTempos{std::numeric_limits<float>::quiet_NaN(),
                                              std::numeric_limits<float>::infinity(),
                                              1e12f, 0.0f, -120.0f, 1e-30f, 120.0f};

class ControlsRun {
public:
    explicit ControlsRun(ValidationContext& context)
        : mContext(context), mLatency(context.reportedLatency()),
          mChannels(uint32_t(context.ports().audioInputs.size())) {}

    bool extremes(std::string& failure) {
        auto instance = mContext.activeInstance();
        for (const uint32_t index : mContext.ports().controlInputs) {
            const PortInfo& port = mContext.ports().all[index];
            for (const float value : {port.minimum, port.maximum, port.startValue()}) {
                if (!std::isfinite(value)) continue;
                instance->control(index) = value;
                if (!finiteBlocks(*instance, port.symbol + " = " + numberText(value), failure)) return false;
            }
            instance->control(index) = port.startValue();
        }
        return true;
    }

    bool hostile(const PortInfo& port, const HostileValue& value, std::string& failure) {
        mContext.note(port.symbol + " = " + value.name);
        auto tested = mContext.activeInstance();
        auto sound = mContext.activeInstance();
        const std::string what = port.symbol + " = " + value.name;
        // A first block at the start values gives both a last good value.
        const Signal lead = noise(mChannels, kReferenceBlock, mContext.random());
        tested->process(lead, kReferenceBlock);
        sound->process(lead, kReferenceBlock);
        tested->control(port.index) = value.value;
        sound->control(port.index) = soundValue(port, value.value, port.startValue());
        const Signal input = noise(mChannels, kBlocksPerValue * kReferenceBlock, mContext.random());
        if (!finite(tested->process(input, kReferenceBlock), what, failure)) return false;
        sound->process(input, kReferenceBlock);

        tested->control(port.index) = sound->control(port.index) = port.startValue();
        const std::string back = port.symbol + " back to normal after " + value.name;
        const Signal settle = noise(mChannels, mLatency + framesAt(kSettleSeconds, kTestSampleRate), mContext.random());
        if (!finite(tested->process(settle, kReferenceBlock), back, failure)) return false;
        sound->process(settle, kReferenceBlock);
        // Probes until the two agree, or the longest settling time has passed.
        for (double waited = kSettleSeconds;; waited += kProbeSeconds) {
            const Signal probe = noise(mChannels, framesAt(kProbeSeconds, kTestSampleRate), mContext.random());
            const Signal testedOutput = tested->process(probe, kReferenceBlock);
            const Signal soundOutput = sound->process(probe, kReferenceBlock);
            if (!finite(testedOutput, back, failure)) return false;
            const SamplePosition difference = largestDifference(soundOutput, testedOutput);
            if (agree(difference.value, peak(soundOutput))) return true;
            if (waited < mContext.longestSettleSeconds()) continue;
            const double levels = 20.0 * std::log10(std::max(rms(testedOutput), kLeastLevel) /
                                                    std::max(rms(soundOutput), kLeastLevel));
            if (std::fabs(levels) <= kPhaseLevelDecibels) {
                mContext.remark(back + ": the output differs from a plug-in given the in-range value but has its level "
                                       "(a phase of its own); compared by level");
                return true;
            }
            failure = back + ": output still differs by " + numberText(difference.value) + " (" + numberText(levels) +
                      " dB) after " + numberText(std::round(waited)) + " s from a plug-in given the in-range value";
            return false;
        }
    }

    /// Random values in every control every block, now and then a hostile one, and hostile tempos.
    bool randomRound(std::string& failure) {
        auto instance = mContext.activeInstance();
        const auto& ports = mContext.ports();
        std::mt19937& random = mContext.random();
        std::string lastHostile = "none";
        for (const uint32_t frames : randomBlockPlan(random, kRandomRoundBlocks)) {
            for (const uint32_t index : ports.controlInputs) instance->control(index) = randomValue(ports.all[index], random);
            if (!ports.controlInputs.empty() && random() % kHostileOneIn == 0) {
                const PortInfo& port = ports.all[ports.controlInputs[random() % ports.controlInputs.size()]];
                const auto values = hostileValues(port);
                const HostileValue& value = values[random() % values.size()];
                instance->control(port.index) = value.value;
                lastHostile = port.symbol + " = " + value.name;
            }
            const float tempo = kHostileTempos[random() % kHostileTempos.size()];
            instance->queueTempo(tempo);
            const Signal output = instance->process(noise(mChannels, frames, random), frames);
            if (!finite(output, "random values (last hostile: " + lastHostile + ", tempo " + numberText(tempo) + ")",
                        failure)) {
                return false;
            }
        }
        instance->setStartControls();
        instance->queueTempo(kHostileTempos.back());
        return finiteBlocks(*instance, "defaults after random values", failure);
    }

private:
    /// Whether two outputs agree as closely as the plug-in renders the same input twice.
    bool agree(float difference, float soundPeak) {
        const Determinism& measured = determinism(mContext);
        return !measured.compare || difference <= kRecoveryShare * std::max(1.0f, soundPeak) + measured.tolerance;
    }

    bool finite(const Signal& output, const std::string& what, std::string& failure) const {
        const auto bad = firstNonFinite(output);
        if (bad) failure = what + ": output " + describe(*bad);
        return !bad;
    }

    bool finiteBlocks(PluginInstance& instance, const std::string& what, std::string& failure) {
        const Signal input = noise(mChannels, kBlocksPerValue * kReferenceBlock, mContext.random());
        return finite(instance.process(input, kReferenceBlock), what, failure);
    }

    ValidationContext& mContext;
    uint32_t mLatency;
    uint32_t mChannels;
};

/// Hostile values in rounds over every port (each port's first value, then each one's second,
/// ...): the first value that breaks a port is reported. They run while the level's time for
/// them lasts, so that a plug-in with hundreds of controls finishes at a low level too; a
/// higher level tries more of them.
void hostileRounds(ControlsRun& run, ValidationContext& context, Findings& findings) {
    const auto& ports = context.ports();
    std::vector<std::vector<HostileValue>> values;
    for (const uint32_t index : ports.controlInputs) values.push_back(hostileValues(ports.all[index]));
    std::vector<bool> broken(values.size(), false);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(kHostileSecondsPerLevel * context.options().level));
    size_t tried = 0, total = 0;
    for (const auto& list : values) total += list.size();
    std::string failure;
    for (size_t round = 0; tried < total; ++round) {
        for (size_t p = 0; p < values.size(); ++p) {
            if (round >= values[p].size()) continue;
            if (std::chrono::steady_clock::now() > deadline) {
                context.remark("hostile values: " + std::to_string(tried) + " of " + std::to_string(total) +
                               " cases in the level's time (a higher level tries more)");
                return;
            }
            ++tried;
            if (broken[p]) continue;
            const PortInfo& port = ports.all[ports.controlInputs[p]];
            if (run.hostile(port, values[p][round], failure)) continue;
            findings.add(failure);
            broken[p] = true;
        }
    }
}

} // namespace

TestOutcome testControls(ValidationContext& context) {
    ControlsRun run(context);
    Findings findings;
    std::string failure;
    if (!run.extremes(failure)) findings.add(failure);
    hostileRounds(run, context, findings);
    size_t rounds = 0;
    do {
        context.note("random values, round " + std::to_string(++rounds));
        if (!run.randomRound(failure)) {
            findings.add(failure);
            break;
        }
    } while (context.timeLeft());
    return findings.outcome(std::to_string(context.ports().controlInputs.size()) + " controls");
}

} // namespace mirel::validate
