// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What hosts differ in when they hand a plug-in its features and buffers: which block-length
// options they announce, whether the atom input and the notify output share one buffer, and
// whether they offer the LV2 worker.

#include <cstdint>
#include <optional>

namespace mirel::lv2host {

struct HostOffer {
    /// buf-size's minimum and maximum block length options and boundedBlockLength; a host that
    /// announces no bounds runs blocks of any length up to its buffers'.
    bool blockBounds = true;
    /// The maximum announced instead of the buffers' length (a host may announce one it exceeds).
    std::optional<int32_t> maxBlockLength;
    /// buf-size:nominalBlockLength, the settings' nominal block length.
    bool nominalBlockLength = true;
    /// One buffer for the first atom input and every atom output, as some hosts hand it over.
    bool sharedAtomBuffer = false;
    /// worker:schedule, as jalv, Ardour and Carla offer it (lv2apply does not).
    bool worker = true;
};

} // namespace mirel::lv2host
