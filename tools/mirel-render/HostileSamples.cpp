// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "HostileSamples.h"

#include "KernelConstants.h"

#include <algorithm>
#include <cmath>

namespace mirel::tools {

int64_t countHostileSamples(std::span<const float> samples) noexcept {
    return std::count_if(samples.begin(), samples.end(),
                         [](float sample) { return !(std::fabs(sample) <= kLargestWetInput); });
}

std::optional<std::string> hostileSampleWarning(int64_t count, const std::filesystem::path& path) {
    if (count == 0) return std::nullopt;
    const bool one = count == 1;
    return "warning: '" + path.string() + "' holds " + std::to_string(count) + (one ? " sample that is" : " samples that are") +
           " not finite or absurdly large; the effect's wet path takes " + (one ? "it" : "them") +
           " as silence, its dry path passes " + (one ? "it" : "them") + " unchanged";
}

} // namespace mirel::tools
