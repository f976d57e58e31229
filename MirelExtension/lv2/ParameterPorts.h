// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The control input ports of the parameters and what the kernel last received from them.
// Values reach the kernel as the audio unit's parameter events, so that a host's automation
// takes the same road as in every other host of the effect. Hosts write raw floats into the
// ports: values are limited to their parameter's range, values that are not finite ignored.

#include "AURenderEvent.h"
#include "MirelExtensionDSPKernel.h"
#include "ParameterDescription.h"
#include "ParameterLimits.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirel::lv2 {

class ParameterPorts {
public:
    /// One port per parameter, in the order given; all memory is obtained here.
    explicit ParameterPorts(const std::vector<const ParameterSpec*>& parameters);

    uint32_t count() const noexcept { return uint32_t(mAddresses.size()); }
    /// Audio-class thread (the host's connection call).
    void connect(uint32_t index, const float* port) noexcept;

    /// Render thread, first run after activation: every connected value straight into the
    /// kernel, before any sample is processed.
    void applyAll(MirelExtensionDSPKernel& kernel) noexcept;

    /// Render thread: a parameter event dated `sampleTime` for each value that changed since
    /// it was last sent, linked in port order; null when none changed. The events live here
    /// until the next call.
    const AURenderEvent* changedValues(int64_t sampleTime) noexcept;

private:
    /// The port's value limited to its range, or nothing when it is not a usable value.
    std::optional<float> portValue(size_t index) const noexcept;

    ParameterLimits mLimits;
    std::vector<uint64_t> mAddresses;
    std::vector<const float*> mPorts;
    std::vector<float> mSentValues;
    std::vector<AURenderEvent> mEvents;
};

} // namespace mirel::lv2
