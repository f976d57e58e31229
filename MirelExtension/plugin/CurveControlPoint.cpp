// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "plugin/CurveControlPoint.h"

namespace mirel {

CurveControlPoint CurveControlPoint::make(float freq, float delay) {
    return {UUID::random(), freq, delay};
}

CurveControlPoint CurveControlPoint::fromKernel(CurvePoint point) {
    return make(point.freq, point.delay);
}

} // namespace mirel
