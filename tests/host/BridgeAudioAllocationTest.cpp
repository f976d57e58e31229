// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The bridge's render thread, as the host application drives it through the shared block: waking
// on the request semaphore, taking the control values, the editor's atoms and the MIDI, running
// the plug-in and sending its notifications back neither allocates nor frees.
#include "realtime/RealtimeInterposer.h"
#include "bridge/BridgeSharedBlock.h"
#include "bridge/BridgedPlugin.h"
#include "host/BuildTreePlugin.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace mirel::test {
namespace {

using namespace mirel::host;
using mirel::realtime::AllocationCount;
using mirel::realtime::CountedSection;

constexpr double kSampleRate = 48000.0;
constexpr int kRounds = 8;
constexpr std::array<uint32_t, 5> kBlocks{1, 64, 512, kBridgeMaxFrames, 333};

/// Hands one block to the bridge's render thread and waits for its answer, as the host does.
void runBlock(BridgeSharedBlock& shared, uint32_t frames) {
    shared.frames.store(frames, std::memory_order_relaxed);
    shared.requestSequence.fetch_add(1, std::memory_order_release);
    sem_post(&shared.requestReady);
    while (sem_wait(&shared.responseReady) != 0 && errno == EINTR) {
    }
}

TEST(BridgeAudioThread, NeitherAllocatesNorFreesWhileAnsweringBlocks) {
    const BuildTreePlugin plugins;
    ASSERT_NE(plugins.stereo, nullptr);

    auto shared = std::make_unique<BridgeSharedBlock>();
    sem_init(&shared->requestReady, 0, 0);
    sem_init(&shared->responseReady, 0, 0);
    for (auto& channel : shared->input) std::fill(std::begin(channel), std::end(channel), 0.25f);
    BridgedPlugin plugin(plugins.world.get(), plugins.stereo, kSampleRate, *shared);
    plugin.start();
    runBlock(*shared, kBridgeMaxFrames); // the first run settles the plug-in's state

    const uint8_t note[3] = {0x90, 0x3c, 0x64};
    const LV2_Atom emptyAtom{0, plugin.urids().map(LV2_ATOM__Blank)};
    CountedSection section;
    for (int round = 0; round < kRounds; ++round)
        for (const uint32_t frames : kBlocks) {
            shared->midi.push({0, 0, sizeof note}, note);
            plugin.sendAtom(&emptyAtom, sizeof emptyAtom);
            runBlock(*shared, frames);
        }
    const AllocationCount count = section.stop();
    EXPECT_TRUE(count.none()) << count.allocations << " allocations, " << count.releases << " releases";
    EXPECT_EQ(shared->responseSequence.load(), shared->requestSequence.load());
    EXPECT_EQ(shared->midiMessagesDelivered.load(), uint64_t(kRounds) * kBlocks.size());

    plugin.stop();
    sem_destroy(&shared->requestReady);
    sem_destroy(&shared->responseReady);
}

} // namespace
} // namespace mirel::test
