// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// audio: noise through the plug-in's channels in blocks of every length, with outputs in their
// own buffers, in place and cross-aliased: the output is finite and bounded, the same for every
// way of connecting the buffers (and for every block split with --block-exact), nothing comes
// out earlier than the reported latency says, and silence in gives silence out after the tail.
#include "mirel-validate/PluginKind.h"
#include "mirel-validate/Renders.h"
#include "mirel-validate/ValidationBattery.h"

#include "lv2host/LilvPointers.h"

#include <lv2/core/lv2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace mirel::validate {

namespace {

using lv2host::BufferAliasing;

constexpr std::array<uint32_t, 6> kBlockLengths{1, 17, 64, 137, 512, 4096};
constexpr size_t kRandomPlanBlocks = 64;
constexpr double kNoiseSeconds = 1.0;
/// A larger correlation of input and output at a lag shorter than the reported latency means
/// part of the signal comes out early: a host compensating the latency misaligns it.
constexpr double kEarlyCorrelationLimit = 0.1;
/// The latency check's lags are measured over this much of the render.
constexpr double kCorrelationSeconds = 0.5;
/// One sample of rounding in the reported latency is allowed.
constexpr uint32_t kLatencySlack = 1;
/// Silence: every sample of a whole second below -80 dBFS.
constexpr float kSilenceLevel = 1e-4f;
constexpr double kSilenceWindowSeconds = 1.0;
constexpr double kLongestTailSeconds = 60.0;

bool checkBounded(const Signal& output, const std::string& what, std::string& failure) {
    if (const auto bad = firstBeyond(output, kOutputBound)) {
        failure = what + ": output " + describe(*bad);
        return false;
    }
    return true;
}

std::string planName(std::span<const uint32_t> plan) {
    if (plan.size() != 1) return "random block lengths";
    return "blocks of " + std::to_string(plan[0]) + (plan[0] == 1 ? " frame" : " frames");
}

bool checkBlockSplit(ValidationContext& context, const Signal& input, const Signal& reference,
                     std::span<const uint32_t> plan, std::string& failure) {
    context.note("rendering " + planName(plan));
    const Signal output = renderFresh(context, input, plan);
    if (!checkBounded(output, planName(plan), failure)) return false;
    return !context.options().blockExact || sameOutput(context, reference, output, failure, planName(plan));
}

void checkAliasing(ValidationContext& context, const Signal& input, const Signal& reference, Findings& findings) {
    const lv2host::Node inPlaceBroken(lilv_new_uri(context.world(), LV2_CORE__inPlaceBroken));
    if (lilv_plugin_has_feature(context.plugin(), inPlaceBroken.get())) return;
    const auto& ports = context.ports();
    const uint32_t block = kReferenceBlock;
    std::string failure;
    if (!ports.audioInputs.empty() && !ports.audioOutputs.empty()) {
        context.note("rendering in place");
        const Signal inPlace = renderFresh(context, input, std::span(&block, 1), BufferAliasing::inPlace);
        if (!sameOutput(context, reference, inPlace, failure, "in place (each output on its input's buffer)")) findings.add(failure);
    }
    if (ports.audioInputs.size() >= 2 && ports.audioOutputs.size() >= 2) {
        context.note("rendering cross-aliased");
        const Signal crossed = renderFresh(context, input, std::span(&block, 1), BufferAliasing::crossAliased);
        if (!sameOutput(context, reference, crossed, failure, "cross-aliased (each output on the next input's buffer)")) {
            findings.add(failure);
        }
    }
}

double correlationAt(const std::vector<float>& x, const std::vector<float>& y, size_t lag, size_t frames) {
    double product = 0.0, xEnergy = 0.0, yEnergy = 0.0;
    for (size_t n = 0; n + lag < frames; ++n) {
        product += double(x[n]) * double(y[n + lag]);
        xEnergy += double(x[n]) * double(x[n]);
        yEnergy += double(y[n + lag]) * double(y[n + lag]);
    }
    return xEnergy > 0.0 && yEnergy > 0.0 ? product / std::sqrt(xEnergy * yEnergy) : 0.0;
}

bool checkLatency(const Signal& input, const Signal& output, uint32_t latency, std::string& failure) {
    if (latency <= kLatencySlack || input.empty()) return true;
    const size_t frames = std::min(framesOf(input), size_t(framesAt(kCorrelationSeconds, kTestSampleRate)) + latency);
    for (uint32_t c = 0; c < output.size(); ++c) {
        const auto& x = input[std::min<size_t>(c, input.size() - 1)];
        for (size_t lag = 0; lag + kLatencySlack < latency; ++lag) {
            const double correlation = correlationAt(x, output[c], lag, frames);
            if (std::fabs(correlation) <= kEarlyCorrelationLimit) continue;
            failure = "channel " + std::to_string(c) + " follows its input " + std::to_string(lag) +
                      " samples after it (correlation " + numberText(correlation) + "), the reported latency is " +
                      std::to_string(latency);
            return false;
        }
    }
    return true;
}

/// Feeds noise, then silence until a whole second of output is silent; the time that took.
bool checkTail(ValidationContext& context, std::string& failure, std::string& notes) {
    // Without audio inputs there is no input to fall silent after: a generator sounds on its
    // own, and the instrument test waits for an instrument's release.
    if (context.ports().audioInputs.empty()) {
        notes = isGenerator(context) ? "a generator, no tail" : "an instrument, tail in its own test";
        return true;
    }
    context.note("waiting for silence after the input");
    auto instance = context.activeInstance();
    instance->process(noise(instance->inputChannels(), framesAt(kNoiseSeconds, kTestSampleRate), context.random()),
                      kReferenceBlock);
    const uint32_t window = framesAt(kSilenceWindowSeconds, kTestSampleRate);
    const Signal quiet = silence(instance->inputChannels(), kReferenceBlock);
    size_t silentFor = 0;
    size_t elapsed = 0;
    while (silentFor < window) {
        if (elapsed >= framesAt(kLongestTailSeconds, kTestSampleRate)) {
            failure = "still sounding after " + numberText(kLongestTailSeconds) + " s of silence in";
            return false;
        }
        const Signal output = instance->process(quiet, kReferenceBlock);
        if (const auto bad = firstNonFinite(output)) {
            failure = "silence in: output " + describe(*bad);
            return false;
        }
        silentFor = peak(output) <= kSilenceLevel ? silentFor + kReferenceBlock : 0;
        elapsed += kReferenceBlock;
    }
    char text[48];
    std::snprintf(text, sizeof text, "tail %.1f s", double(elapsed - silentFor) / kTestSampleRate);
    notes = text;
    return true;
}

} // namespace

TestOutcome testAudio(ValidationContext& context) {
    const uint32_t latency = context.reportedLatency();
    const auto channels = uint32_t(context.ports().audioInputs.size());
    const Signal input = noise(channels, latency + framesAt(kNoiseSeconds, kTestSampleRate), context.random());
    context.note("rendering the reference");
    const Signal reference = renderFresh(context, input);
    Findings findings;
    std::string failure;
    const auto check = [&](bool passed) {
        if (!passed) findings.add(failure);
        return passed;
    };
    check(checkBounded(reference, planName(std::span(&kReferenceBlock, 1)), failure));
    bool splitsAgree = true;
    for (const uint32_t length : kBlockLengths) {
        splitsAgree = splitsAgree && check(checkBlockSplit(context, input, reference, std::span(&length, 1), failure));
    }
    do {
        const std::vector<uint32_t> plan = randomBlockPlan(context.random(), kRandomPlanBlocks);
        splitsAgree = splitsAgree && check(checkBlockSplit(context, input, reference, plan, failure));
    } while (splitsAgree && context.timeLeft() && context.options().blockExact);
    checkAliasing(context, input, reference, findings);
    if (!context.ports().audioInputs.empty()) check(checkLatency(input, reference, latency, failure));
    std::string tail;
    check(checkTail(context, failure, tail));
    return findings.outcome("latency " + std::to_string(latency) + ", " + tail +
                            (context.options().blockExact ? ", block splits compared" : ""));
}

} // namespace mirel::validate
