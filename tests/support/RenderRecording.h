// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The output of a run of render calls, joined channel by channel, and the comparisons the
// render entry tests make between runs.

#include "support/RenderHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <vector>

namespace mirel::test {

struct Recording {
    std::vector<std::vector<float>> channels;
};

/// One successful render call of `host`, appended to `recording`.
inline void renderInto(RenderHost& host, Recording& recording, uint32_t frames,
                       const AURenderEvent* events = nullptr) {
    ASSERT_EQ(host.render(frames, events), noErr);
    const size_t channelCount = host.source.size();
    recording.channels.resize(channelCount);
    for (size_t c = 0; c < channelCount; ++c) {
        const auto output = host.output(int(c), frames);
        recording.channels[c].insert(recording.channels[c].end(), output.begin(), output.end());
    }
}

/// Several equal calls of `frames`, appended to `recording`.
inline void renderCalls(RenderHost& host, Recording& recording, int calls, uint32_t frames) {
    for (int i = 0; i < calls; ++i) renderInto(host, recording, frames);
}

/// Index of the first sample where the two differ (bit for bit), or nothing if they agree.
inline std::optional<size_t> firstDifference(std::span<const float> a, std::span<const float> b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return i;
    }
    if (a.size() != b.size()) return n;
    return std::nullopt;
}

/// The first sample, over all channels, where two recordings differ.
inline std::optional<size_t> firstDifference(const Recording& a, const Recording& b) {
    std::optional<size_t> first;
    if (a.channels.size() != b.channels.size()) return 0;
    for (size_t c = 0; c < a.channels.size(); ++c) {
        const auto at = firstDifference(a.channels[c], b.channels[c]);
        if (at && (!first || *at < *first)) first = at;
    }
    return first;
}

} // namespace mirel::test
