// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The host-style render loop, called directly.
#include "mirel-render/HostRender.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

namespace mirel::test {
namespace {

Channels renderWith(const std::optional<double>& tempo) {
    tools::AudioData input;
    input.channels = testSignal(1, 20000);
    tools::RenderOptions options;
    options.parameters = {{"tempoSync", 1.0f}, {"lfoDepth", 100.0f}, {"dryWet", 100.0f}};
    options.tempo = tempo;
    options.tailSeconds = 0.1;
    Channels output(1);
    tools::renderLikeHost(input, options, [&](std::span<const float* const> channels, uint32_t frames) {
        output[0].insert(output[0].end(), channels[0], channels[0] + frames);
    });
    return output;
}

TEST(HostRender, TheTempoReachesTheEffectThroughTheHostsMusicalContext) {
    const Channels withoutHostTempo = renderWith(std::nullopt);
    EXPECT_EQ(withoutHostTempo[0].size(), 20000u + 4410u);
    // Without a musical context the effect keeps its own 120 BPM.
    EXPECT_EQ(renderWith(120.0), withoutHostTempo);
    EXPECT_NE(renderWith(75.0), withoutHostTempo);
}

} // namespace
} // namespace mirel::test
