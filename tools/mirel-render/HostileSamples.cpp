// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "HostileSamples.h"

#include "KernelConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mirel::tools {

int64_t countHostileSamples(std::span<const float> samples) noexcept {
    // Eight lanes at once through the compiler's generic vectors; a lane's comparison is all
    // ones (-1) where it holds, so subtracting the failed comparisons counts them.
    using Floats8 = float __attribute__((vector_size(32)));
    using Ints8 = int32_t __attribute__((vector_size(32)));
    constexpr size_t kLanes = 8;
    const auto isAudio = [](float sample) { return std::fabs(sample) <= kLargestWetInput; };
    Ints8 lanes{};
    size_t i = 0;
    for (; i + kLanes <= samples.size(); i += kLanes) {
        Floats8 v;
        std::memcpy(&v, samples.data() + i, sizeof v);
        const Ints8 magnitude = reinterpret_cast<Ints8>(v) & std::numeric_limits<int32_t>::max(); // |v|
        lanes += ~(reinterpret_cast<Floats8>(magnitude) <= kLargestWetInput) & 1;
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
