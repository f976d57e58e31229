// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/Renders.h"

#include <cmath>

namespace mirel::validate {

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
