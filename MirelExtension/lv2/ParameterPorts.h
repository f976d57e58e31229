// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The control input ports of the parameters and what the audio unit last received from them.
// Values reach the unit as its parameter events, so that a host's automation takes the same
// road as in every other host of the effect, the first run after activation included. The
// values go as the host wrote them: the unit limits them where its events enter.

#include "au/AURenderEvent.h"
#include "plugin/ParameterDescription.h"

#include <cstdint>
#include <vector>

namespace mirel::lv2 {

class ParameterPorts {
public:
    /// One port per parameter, in the order given; all memory is obtained here.
    explicit ParameterPorts(const std::vector<const ParameterSpec*>& parameters);

    uint32_t count() const noexcept { return uint32_t(mAddresses.size()); }
    /// Audio-class thread (the host's connection call).
    void connect(uint32_t index, const float* port) noexcept;

    /// Makes the next `changedValues` send every connected value, changed or not: after
    /// instantiation and activation the unit starts from all of them.
    /// Audio-class thread (instantiation or activation).
    void sendAllNext() noexcept { mSendAll = true; }

    /// Render thread: a parameter event dated `sampleTime` for each value that changed since
    /// it was last sent (each connected value after `sendAllNext`), linked in port order; null
    /// when none is due. The events live here until the next call.
    const AURenderEvent* changedValues(int64_t sampleTime) noexcept;

private:
    std::vector<uint64_t> mAddresses;
    std::vector<const float*> mPorts;
    std::vector<float> mSentValues;
    std::vector<AURenderEvent> mEvents;
    bool mSendAll = true;
};

} // namespace mirel::lv2
