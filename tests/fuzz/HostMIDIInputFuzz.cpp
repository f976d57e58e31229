// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// MIDI into the host application, as JACK hands it over: periods of events of any size (none,
// running-status data without a status byte, system exclusive longer than any buffer, random
// bytes, bursts of 10 000 events in one period), some the server cannot hand over. The audio
// thread's intake puts each into the MIDI ring whole or drops and counts it; the MIDI thread,
// now and then behind, takes them out and schedules them into the bridge's queue, which the
// bridge empties block by block. What comes out at either end is what went in, in order, and
// every event is accounted for. Each period's events lie in an allocation of their own, so a read
// past one is an error AddressSanitizer reports.
#include "fuzz/FuzzCheck.h"
#include "midi/JackMIDIServices.h"
#include "midi/MIDIPeriodIntake.h"
#include "bridge/MessageRing.h"
#include "bridge/BridgeSharedBlock.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

using namespace mirel;
using namespace mirel::host;

using IncomingRing = MessageRing<JackMIDIServices::kRingBytes>;
using BridgeRing = MessageRing<kBridgeMIDIRingBytes>;

constexpr int kMostPeriods = 6;
constexpr uint32_t kBurst = 10000;
constexpr uint32_t kMostOrdinaryEvents = 64;
/// Longer than either queue takes in one message.
constexpr size_t kLongestSysEx = 70000;
/// In a burst: long enough to fill the queues after a few dozen.
constexpr size_t kLongestSysExInBurst = 600;
constexpr uint8_t kSysExStart = 0xf0;
constexpr uint8_t kSysExEnd = 0xf7;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kDataMask = 0x7f;

using Bytes = std::vector<uint8_t>;

/// One event of any of the kinds a source may send.
Bytes event(FuzzedDataProvider& in, uint32_t index, size_t longestSysEx) {
    const auto data = [&](size_t at) { return uint8_t((index + at) & kDataMask); };
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: return {};
    case 1: return {data(0), data(1)}; // running status: data bytes only
    case 2: return {uint8_t(kNoteOn | (index & 0xf)), data(0), data(1)};
    case 3: {
        Bytes sysEx(in.ConsumeIntegralInRange<size_t>(2, longestSysEx));
        for (size_t i = 0; i < sysEx.size(); ++i) sysEx[i] = data(i);
        sysEx.front() = kSysExStart;
        sysEx.back() = kSysExEnd;
        return sysEx;
    }
    default: return in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(1, 16));
    }
}

/// One period's events: a few of any kind, or a burst of one kind.
std::vector<Bytes> period(FuzzedDataProvider& in) {
    std::vector<Bytes> events;
    if (fuzz::oneIn(in, fuzz::kSometimes)) {
        const Bytes one = event(in, 0, kLongestSysExInBurst);
        events.assign(kBurst, one);
        return events;
    }
    const uint32_t count = in.ConsumeIntegralInRange<uint32_t>(0, kMostOrdinaryEvents);
    for (uint32_t i = 0; i < count && in.remaining_bytes() > 0; ++i) events.push_back(event(in, i, kLongestSysEx));
    return events;
}

/// The events, one after the other in one allocation of exactly their length, as the server's
/// port buffer holds them; some the server cannot hand over.
struct PortBuffer {
    explicit PortBuffer(const std::vector<Bytes>& events, FuzzedDataProvider& in) {
        size_t total = 0;
        for (const Bytes& bytes : events) total += bytes.size();
        storage.reset(new uint8_t[std::max<size_t>(total, 1)]);
        size_t at = 0;
        for (const Bytes& bytes : events) {
            if (!bytes.empty()) std::memcpy(storage.get() + at, bytes.data(), bytes.size());
            handed.push_back({fuzz::oneIn(in, fuzz::kSeldom) ? nullptr : storage.get() + at, bytes.size()});
            at += bytes.size();
        }
    }
    std::unique_ptr<uint8_t[]> storage;
    std::vector<IncomingMIDIEvent> handed;
};

struct Pipeline {
    IncomingRing incoming;
    MIDIDropCounts drops;
    BridgeRing toBridge;
    uint64_t bridgeDropped = 0;
    /// What went into the bridge's queue and has not come out yet.
    std::deque<Bytes> scheduled;

    /// The MIDI thread: everything in the ring on into the bridge's queue. The events taken from
    /// the ring are, in order, some of those handed over since.
    void drain(const std::vector<const Bytes*>& handedSince) {
        const auto body = std::make_unique<uint8_t[]>(IncomingRing::kLargestBody);
        RingMessageHeader header;
        size_t next = 0;
        while (incoming.pop(header, body.get())) {
            const Bytes taken(body.get(), body.get() + header.size);
            while (next < handedSince.size() && *handedSince[next] != taken) ++next;
            fuzz::check(next < handedSince.size(), "what the MIDI thread takes was handed over, in order");
            ++next;
            if (toBridge.push({0, 0, header.size}, body.get())) scheduled.push_back(taken);
            else ++bridgeDropped;
        }
    }

    /// The bridge's block: everything in its queue into the effect's input.
    void bridgeBlock() {
        const auto body = std::make_unique<uint8_t[]>(BridgeRing::kLargestBody);
        RingMessageHeader header;
        RingTake taken;
        while ((taken = toBridge.take(header, body.get())) == RingTake::message) {
            fuzz::check(!scheduled.empty() && Bytes(body.get(), body.get() + header.size) == scheduled.front(),
                        "the bridge takes what was scheduled, in order");
            scheduled.pop_front();
        }
        fuzz::check(taken == RingTake::empty, "the bridge's queue is never damaged");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto pipeline = std::make_unique<Pipeline>();
    std::vector<std::vector<Bytes>> periods;
    std::vector<const Bytes*> handedSinceDrain;
    const int count = in.ConsumeIntegralInRange<int>(1, kMostPeriods);
    periods.reserve(size_t(count));
    for (int p = 0; p < count; ++p) {
        periods.push_back(period(in));
        const std::vector<Bytes>& events = periods.back();
        const PortBuffer buffer(events, in);
        for (size_t i = 0; i < events.size(); ++i)
            if (buffer.handed[i].data != nullptr) handedSinceDrain.push_back(&events[i]);
        const uint64_t droppedBefore = pipeline->drops.total();
        const uint32_t taken = takePeriodEvents(
            uint32_t(events.size()), [&](uint32_t index) { return buffer.handed[index]; }, pipeline->incoming,
            pipeline->drops);
        fuzz::check(taken + (pipeline->drops.total() - droppedBefore) == events.size(),
                    "every event of a period is taken or counted as dropped");
        // The MIDI thread and the bridge keep up, or fall behind for a while.
        if (in.ConsumeBool()) {
            pipeline->drain(handedSinceDrain);
            handedSinceDrain.clear();
        }
        if (in.ConsumeBool()) pipeline->bridgeBlock();
    }
    pipeline->drain(handedSinceDrain);
    pipeline->bridgeBlock();
    fuzz::check(pipeline->scheduled.empty(), "everything scheduled reaches the bridge");
    return 0;
}
