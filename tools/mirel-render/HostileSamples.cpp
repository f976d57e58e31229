// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-render/HostileSamples.h"

#include "kernel/KernelConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mirel::tools {

int64_t countHostileSamples(std::span<const float> samples) noexcept {
    // Four lanes at once (the baseline instruction set's register) through the compiler's
    // generic vectors; a lane's comparison is all ones where it fails, one bit of which is counted.
    using Floats4 = float __attribute__((vector_size(16)));
    using Ints4 = int32_t __attribute__((vector_size(16)));
    constexpr size_t kLanes = 4;
    const auto isAudio = [](float sample) { return std::fabs(sample) <= kLargestWetInput; };
    Ints4 lanes{};
    size_t i = 0;
    for (; i + kLanes <= samples.size(); i += kLanes) {
        Floats4 v;
        std::memcpy(&v, samples.data() + i, sizeof v);
        const Ints4 magnitude = reinterpret_cast<Ints4>(v) & std::numeric_limits<int32_t>::max(); // |v|
        lanes += ~(reinterpret_cast<Floats4>(magnitude) <= kLargestWetInput) & 1;
    }
    int64_t count = std::count_if(samples.begin() + ptrdiff_t(i), samples.end(), [&](float s) { return !isAudio(s); });
    for (size_t lane = 0; lane < kLanes; ++lane) count += lanes[lane];
    return count;
}

std::optional<std::string> hostileSampleWarning(int64_t count, const std::filesystem::path& path) {
    if (count == 0) return std::nullopt;
    const bool one = count == 1;
    return "warning: '" + path.string() + "' holds " + std::to_string(count) + (one ? " sample that is" : " samples that are") +
           " not finite or absurdly large; the effect's wet path takes " + (one ? "it" : "them") +
           " as silence, its dry path passes " + (one ? "it" : "them") + " unchanged";
}

} // namespace mirel::tools
