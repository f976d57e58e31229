// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/SilencePhase.h"

#include "mirel-validate/Subnormals.h"

#include <algorithm>

namespace mirel::validate {

namespace {

constexpr double kNoiseSeconds = 0.5;
/// The phase ends after this much output of exact zeros...
constexpr double kZeroSeconds = 1.0;
/// ...or after this much silence in per level: a decay takes seconds to reach the subnormal
/// range (about 38 decades below full scale), longer at a slow rate of decay.
constexpr double kSilenceSecondsPerLevel = 6.0;
constexpr double kLongestSilenceSeconds = 30.0;

} // namespace

bool silenceWithoutSubnormals(ValidationContext& context, std::string& failure) {
    context.note("silence after noise, watching for subnormal output");
    auto instance = context.activeInstance();
    instance->process(noise(instance->inputChannels(), framesAt(kNoiseSeconds, kTestSampleRate), context.random()),
                      kReferenceBlock);
    const Signal quiet = silence(instance->inputChannels(), kReferenceBlock);
    const uint32_t zeroWindow = framesAt(kZeroSeconds, kTestSampleRate);
    const double seconds = std::min(kLongestSilenceSeconds, kSilenceSecondsPerLevel * context.options().level);
    const uint32_t longest = framesAt(seconds, kTestSampleRate);
    size_t zeroFor = 0;
    for (size_t elapsed = 0; elapsed < longest && zeroFor < zeroWindow; elapsed += kReferenceBlock) {
        const Signal output = instance->process(quiet, kReferenceBlock);
        const auto bad = firstNonFinite(output);
        const auto subnormal = firstSubnormal(output);
        if (bad || subnormal) {
            SamplePosition at = bad ? *bad : *subnormal;
            at.frame += elapsed;
            failure = std::string("silence in: ") + (bad ? "output " : "subnormal output ") + describe(at) +
                      " of the silence";
            return false;
        }
        zeroFor = peak(output) == 0.0f ? zeroFor + kReferenceBlock : 0;
    }
    return true;
}

} // namespace mirel::validate
