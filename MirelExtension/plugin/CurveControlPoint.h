// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/CurveData.h"
#include "uuid/UUID.h"

#include <nlohmann/json.hpp>

namespace mirel {

/// The JSON value type of the curve model and the presets: members keep the order they were
/// written in, so the stored text lists them in a fixed order.
using Json = nlohmann::ordered_json;

/// One point of the editor's curve. The identifier follows the point while it is dragged,
/// hovered or deleted; frequency in hertz, delay in milliseconds.
struct CurveControlPoint {
    UUID id;
    float freq = 0.0f;
    float delay = 0.0f;

    /// A new point with a fresh identifier.
    static CurveControlPoint make(float freq, float delay);
    /// The kernel's pair, given a fresh identifier.
    static CurveControlPoint fromKernel(CurvePoint point);

    /// The kernel's form: the pair without the identifier.
    CurvePoint toKernel() const noexcept { return {freq, delay}; }

    /// Exact comparison of identifier, frequency and delay.
    friend bool operator==(const CurveControlPoint&, const CurveControlPoint&) = default;
};

} // namespace mirel
