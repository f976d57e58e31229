// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The protocol between the host application and its bridge, both directions, as the other side
// could fill it:
// - a stream of control messages (datagrams of any bytes) into the application's decoder and into
//   the bridge's: each is a message of the protocol, which reads back the same once written
//   again, or is refused with a one-line reason of printable text, and the session ends there;
// - the shared block's fields the other process writes (sequence numbers, frame count, the MIDI
//   queue's positions and bytes) set to anything: the bridge's reader of the MIDI queue takes only
//   whole messages that lie inside the block, or finds it damaged (and reads no further), and the
//   application's writer stays inside the block. The block is an allocation of its own, so a
//   read or write outside it is an error AddressSanitizer reports.
#include "bridge/BridgeMessageCodec.h"
#include "bridge/BridgeMessages.h"
#include "bridge/BridgeSharedBlock.h"
#include "fuzz/FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace mirel;
using namespace mirel::host;

constexpr int kMostMessages = 64;
constexpr int kMostRingSteps = 64;
/// The parts of the block the other process writes besides audio: the header fields after the
/// two semaphores, and the MIDI queue with its positions.
constexpr size_t kHeaderStart = offsetof(BridgeSharedBlock, requestSequence);
constexpr size_t kHeaderEnd = offsetof(BridgeSharedBlock, input);
constexpr size_t kQueueStart = offsetof(BridgeSharedBlock, midi);

/// Any bytes from the input over `block`'s bytes from `start` to `end`.
void overwrite(FuzzedDataProvider& in, BridgeSharedBlock& block, size_t start, size_t end) {
    const std::vector<uint8_t> written = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, end - start));
    if (!written.empty()) std::memcpy(reinterpret_cast<uint8_t*>(&block) + start, written.data(), written.size());
}

void checkFault(const std::string& fault) {
    fuzz::check(!fault.empty(), "a refused message has a reason");
    for (const char c : fault) fuzz::check(c >= ' ' && c <= '~', "a refusal's reason is one line of printable text");
}

bool finite(const BridgeMessage& message) {
    const auto* parameter = std::get_if<ParameterMessage>(&message);
    return !parameter || (std::isfinite(parameter->minimum) && std::isfinite(parameter->maximum) &&
                          std::isfinite(parameter->defaultValue) && std::isfinite(parameter->value));
}

/// One side's decoder over a stream of messages, until the first it refuses.
template <typename Message, typename Decode> void decodeStream(FuzzedDataProvider& in, Decode decode) {
    for (int i = 0; i < kMostMessages && in.remaining_bytes() > 0; ++i) {
        // A datagram is at most this long: the receiving side reads no more of one.
        const std::string text = in.ConsumeRandomLengthString(kLargestBridgeMessage);
        const Decoded<Message> decoded = decode(text);
        if (!decoded.message) {
            checkFault(decoded.fault);
            return; // the session ends here
        }
        const Decoded<Message> again = decode(encodeMessage(*decoded.message));
        fuzz::check(again.message && *again.message == *decoded.message, "a decoded message reads back the same");
        if constexpr (std::is_same_v<Message, BridgeMessage>) fuzz::check(finite(*decoded.message), "decoded values are finite");
    }
}

/// The shared block after the other process wrote anything into its fields, then the bridge
/// reading the MIDI queue and the application writing to it, in any order.
void sharedBlock(FuzzedDataProvider& in) {
    const auto block = std::make_unique<BridgeSharedBlock>();
    overwrite(in, *block, kHeaderStart, kHeaderEnd);
    overwrite(in, *block, kQueueStart, sizeof(BridgeSharedBlock));
    using Ring = decltype(BridgeSharedBlock::midi);
    const auto body = std::make_unique<uint8_t[]>(Ring::kLargestBody);
    for (int step = 0; step < kMostRingSteps && in.remaining_bytes() > 0; ++step) {
        if (in.ConsumeBool()) {
            const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 2 * Ring::kLargestBody));
            block->midi.push({in.ConsumeIntegral<uint8_t>(), 0, uint32_t(bytes.size())}, bytes.data());
            continue;
        }
        RingMessageHeader header;
        const RingTake taken = block->midi.take(header, body.get());
        if (taken == RingTake::message) fuzz::check(header.size <= Ring::kLargestBody, "a message taken fits its buffer");
        if (taken == RingTake::damaged) return; // the bridge reads no further
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: decodeStream<BridgeMessage>(in, [](const std::string& text) { return decodeBridgeMessage(text); }); break;
    case 1: decodeStream<HostMessage>(in, [](const std::string& text) { return decodeHostMessage(text); }); break;
    default: sharedBlock(in);
    }
    return 0;
}
