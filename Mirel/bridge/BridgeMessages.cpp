// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "bridge/BridgeMessages.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace mirel::host {

bool sendBridgeMessage(int socket, const std::string& message) {
    const size_t size = std::min(message.size(), kLargestBridgeMessage);
    ssize_t sent = 0;
    do {
        sent = send(socket, message.data(), size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == ssize_t(size);
}

std::optional<std::string> receiveBridgeMessage(int socket, int timeoutMilliseconds, bool& closed) {
    closed = false;
    pollfd waiting{socket, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&waiting, 1, timeoutMilliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        closed = true;
        return std::nullopt;
    }
    if (ready == 0) return std::nullopt;
    char buffer[kLargestBridgeMessage];
    const ssize_t received = recv(socket, buffer, sizeof buffer, 0);
    if (received <= 0) {
        closed = received == 0 || (errno != EINTR && errno != EAGAIN);
        return std::nullopt;
    }
    return std::string(buffer, size_t(received));
}

} // namespace mirel::host
