// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>

/// Where a render call sits in the host's timeline.
struct AudioTimeStamp {
    static constexpr uint32_t kSampleTimeValid = 1u;
    static constexpr uint32_t kHostTimeValid = 2u;

    double mSampleTime = 0.0; ///< sample position of the call's first frame
    uint64_t mHostTime = 0;
    double mRateScalar = 1.0;
    uint32_t mFlags = kSampleTimeValid;
};
