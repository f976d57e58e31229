// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>

namespace mirel {

/// Where the user's current gesture on one parameter stands. The state decides which automation
/// event type the next write of the mirrored value is sent with, and whether host changes are
/// taken in.
enum class EditingState : uint8_t {
    inactive = 0,   ///< no gesture in progress; host changes are taken in
    began = 1,      ///< a gesture has started and no value has been sent for it yet
    active = 2,     ///< a gesture is under way and its first value has been sent
    ended = 3,      ///< the gesture has ended; the closing value is about to be sent
    hostUpdate = 4, ///< a value from the host is being stored; nothing is sent
};

} // namespace mirel
