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

#include <optional>
#include <string>
#include <vector>

namespace mirel::host {

inline constexpr size_t kLargestBridgeMessage = 1024;

/// Sends one message; false when the other side is gone.
bool sendBridgeMessage(int socket, const std::string& message);

/// The next message, waiting at most `timeoutMilliseconds` (-1: without limit). Nothing on
/// timeout; `closed` set when the other side is gone.
std::optional<std::string> receiveBridgeMessage(int socket, int timeoutMilliseconds, bool& closed);

std::vector<std::string> messageWords(const std::string& message);

/// The words from `first` on, joined by single spaces (a name or a reason at a message's end).
std::string wordsFrom(const std::vector<std::string>& words, size_t first);

} // namespace mirel::host
