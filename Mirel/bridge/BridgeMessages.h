// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The control messages between the host application and its plug-in bridge: one short text
// per datagram of a sequenced-packet socket pair, words separated by spaces.
//
// Host to bridge:  "set PORT VALUE", "ping N", "quit"
// Bridge to host:  "parameter PORT MINIMUM MAXIMUM DEFAULT VALUE NAME...", then
//                  "loaded CHANNELS EDITOR" (EDITOR 1 when the editor is embedded, else 0),
//                  or "failed REASON..."; later "editor-size WIDTH HEIGHT", "pong N"
// BridgeMessageCodec.h makes and reads them.

#include <optional>
#include <string>

namespace mirel::host {

inline constexpr size_t kLargestBridgeMessage = 1024;

/// Sends one message; false when the other side is gone.
bool sendBridgeMessage(int socket, const std::string& message);

/// The next message, waiting at most `timeoutMilliseconds` (-1: without limit). Nothing on
/// timeout; `closed` set when the other side is gone.
std::optional<std::string> receiveBridgeMessage(int socket, int timeoutMilliseconds, bool& closed);

} // namespace mirel::host
