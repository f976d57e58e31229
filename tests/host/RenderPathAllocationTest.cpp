// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// What the host's output thread runs besides the bridge hand-off: the looping player, the
// sample-rate converter pulling from it, and the MIDI ring neither allocate nor free.
#include "realtime/RealtimeInterposer.h"
#include "engine/LoopPlayer.h"
#include "bridge/MessageRing.h"
#include "engine/SampleRateConverter.h"

#include <gtest/gtest.h>

#include <array>

namespace mirel::test {
namespace {

using namespace mirel::host;
using mirel::realtime::AllocationCount;
using mirel::realtime::CountedSection;

TEST(HostRenderPath, NeitherAllocatesNorFrees) {
    LoopPlayer player(tools::AudioData{44100.0, {std::vector<float>(1000, 0.25f), std::vector<float>(1000, -0.25f)}});
    SampleRateConverter converter(44100.0, 48000.0, 4096, [&player](float* const* out, uint32_t frames) { player.read(out, frames); });
    auto ring = std::make_unique<MessageRing<1024>>();
    std::vector<float> left(4096), right(4096);
    float* const out[2] = {left.data(), right.data()};
    const uint8_t note[3] = {0x90, 0x3c, 0x64};
    uint8_t body[256];
    RingMessageHeader header;
    constexpr std::array<uint32_t, 6> kBlocks{1, 17, 512, 4096, 333, 2048};

    CountedSection section;
    for (int round = 0; round < 20; ++round)
        for (const uint32_t frames : kBlocks) {
            player.read(out, frames);
            converter.render(out, frames);
            ring->push({0, 0, sizeof note}, note);
            ring->pop(header, body);
        }
    player.rewind();
    converter.reset();
    converter.render(out, 512);
    const AllocationCount count = section.stop();
    EXPECT_TRUE(count.none()) << count.allocations << " allocations, " << count.releases << " releases";
}

} // namespace
} // namespace mirel::test
