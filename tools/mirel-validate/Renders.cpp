// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/Renders.h"

#include <algorithm>
#include <cmath>

namespace mirel::validate {

namespace {

constexpr double kDeterminismSeconds = 1.0;
/// Renders of a plug-in with random output may differ this many times its measured spread.
constexpr float kSpreadMargin = 4.0f;
/// A spread beyond this share of the output's peak is random output, not rounding.
constexpr float kComparableShare = 0.05f;

} // namespace

Signal renderFresh(ValidationContext& context, const Signal& input, std::span<const uint32_t> blockFrames,
                   lv2host::BufferAliasing aliasing) {
    auto instance = context.activeInstance();
    instance->connect(aliasing);
    return instance->process(input, blockFrames);
}

Signal renderFresh(ValidationContext& context, const Signal& input, uint32_t blockFrames) {
    return renderFresh(context, input, std::span<const uint32_t>(&blockFrames, 1));
}

std::vector<uint32_t> randomBlockPlan(std::mt19937& random, size_t count) {
    // Uniform in the logarithm: as many blocks of 1 to 64 frames as of 64 to 4096.
    std::uniform_real_distribution<double> logLength(0.0, std::log(double(kLongestBlock)));
    std::vector<uint32_t> plan;
    for (size_t i = 0; i < count; ++i) plan.push_back(uint32_t(std::lround(std::exp(logLength(random)))));
    return plan;
}

bool sameOutput(const Signal& reference, const Signal& other, std::string& reason, const std::string& what,
                size_t from) {
    const SamplePosition difference = largestDifference(reference, other, from);
    if (difference.value <= kSameOutputTolerance) return true;
    reason = what + ": output differs by " + numberText(difference.value) + " at frame " +
             std::to_string(difference.frame) + " of channel " + std::to_string(difference.channel);
    return false;
}

} // namespace mirel::validate

namespace mirel::validate {

Determinism determinismOf(const Signal& first, const Signal& second) {
    Determinism measured;
    measured.spread = largestDifference(first, second).value;
    if (measured.spread > kSameOutputTolerance) {
        measured.tolerance = kSpreadMargin * measured.spread;
        measured.compare = measured.spread <= kComparableShare * std::max(peak(first), peak(second));
    }
    return measured;
}

std::string determinismRemark(const Determinism& measured) {
    if (measured.spread <= kSameOutputTolerance) return {};
    const std::string spread = "two renders from the same start differ by " + numberText(measured.spread);
    return measured.compare ? spread + ": renders compared to within " + numberText(measured.tolerance)
                            : spread + " (random output): renders not compared sample by sample";
}

const Determinism& determinism(ValidationContext& context) {
    if (context.measuredDeterminism()) return *context.measuredDeterminism();
    context.note("rendering the same input twice from the same start");
    const uint32_t frames = context.reportedLatency() + framesAt(kDeterminismSeconds, kTestSampleRate);
    const Signal input = noise(uint32_t(context.ports().audioInputs.size()), frames, context.random());
    context.setDeterminism(determinismOf(renderFresh(context, input), renderFresh(context, input)));
    if (const std::string remark = determinismRemark(*context.measuredDeterminism()); !remark.empty()) {
        context.remark(remark);
    }
    return *context.measuredDeterminism();
}

bool sameOutput(const Determinism& measured, const Signal& reference, const Signal& other, std::string& reason,
                const std::string& what, size_t from) {
    if (!measured.compare) return true;
    const SamplePosition difference = largestDifference(reference, other, from);
    if (difference.value <= std::max(kSameOutputTolerance, measured.tolerance)) return true;
    return sameOutput(reference, other, reason, what, from);
}

bool sameOutput(ValidationContext& context, const Signal& reference, const Signal& other, std::string& reason,
                const std::string& what, size_t from) {
    return sameOutput(determinism(context), reference, other, reason, what, from);
}

} // namespace mirel::validate
