// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The control messages between the host application and its bridge as values, and their text
// form (BridgeMessages.h lists it). Each side decodes what the other sent without trusting it:
// a message that is not one of these, or whose numbers do not parse or lie outside their
// range, is refused with a one-line reason, and the side that refused it ends the session.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace mirel::host {

// ---- Host application to bridge ---------------------------------------------------------------
struct SetControlMessage {
    uint32_t port = 0;
    float value = 0.0f;
    bool operator==(const SetControlMessage&) const = default;
};
struct PingMessage {
    uint64_t number = 0;
    bool operator==(const PingMessage&) const = default;
};
struct QuitMessage {
    bool operator==(const QuitMessage&) const = default;
};
using HostMessage = std::variant<SetControlMessage, PingMessage, QuitMessage>;

// ---- Bridge to host application ---------------------------------------------------------------
struct ParameterMessage {
    uint32_t port = 0;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float value = 0.0f;
    std::string name;
    bool operator==(const ParameterMessage&) const = default;
};
struct LoadedMessage {
    uint32_t channels = 0;
    bool editor = false;
    bool operator==(const LoadedMessage&) const = default;
};
struct FailedMessage {
    std::string reason;
    bool operator==(const FailedMessage&) const = default;
};
struct EditorSizeMessage {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const EditorSizeMessage&) const = default;
};
struct PongMessage {
    uint64_t number = 0;
    bool operator==(const PongMessage&) const = default;
};
using BridgeMessage = std::variant<ParameterMessage, LoadedMessage, FailedMessage, EditorSizeMessage, PongMessage>;

/// A decoded message, or why there is none (one line of printable text).
template <typename Message> struct Decoded {
    std::optional<Message> message;
    std::string fault;
};

/// The largest editor the bridge may announce, in pixels each way.
inline constexpr int32_t kLargestEditorSide = 1 << 15;

std::string encodeMessage(const HostMessage& message);
std::string encodeMessage(const BridgeMessage& message);

Decoded<HostMessage> decodeHostMessage(std::string_view text);
Decoded<BridgeMessage> decodeBridgeMessage(std::string_view text);

} // namespace mirel::host
