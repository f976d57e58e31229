// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "HostileSamples.h"

#include "KernelConstants.h"

#include <algorithm>
#include <cmath>

namespace mirel::tools {

int64_t countHostileSamples(const AudioData& audio) {
    int64_t count = 0;
    for (const std::vector<float>& channel : audio.channels) {
        count += std::count_if(channel.begin(), channel.end(),
                               [](float sample) { return !(std::fabs(sample) <= kLargestWetInput); });
    }
    return count;
}

std::optional<std::string> hostileSampleWarning(const AudioData& audio, const std::filesystem::path& path) {
    const int64_t count = countHostileSamples(audio);
    if (count == 0) return std::nullopt;
    const bool one = count == 1;
    return "warning: '" + path.string() + "' holds " + std::to_string(count) + (one ? " sample that is" : " samples that are") +
           " not finite or absurdly large; the effect's wet path takes " + (one ? "it" : "them") +
           " as silence, its dry path passes " + (one ? "it" : "them") + " unchanged";
}

} // namespace mirel::tools
