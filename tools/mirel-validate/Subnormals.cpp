// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/Subnormals.h"

#include <cmath>

namespace mirel::validate {

std::optional<SamplePosition> firstSubnormal(const Signal& signal, size_t from) {
    std::optional<SamplePosition> first;
    for (uint32_t c = 0; c < signal.size(); ++c) {
        for (size_t i = from; i < signal[c].size(); ++i) {
            if (std::fpclassify(signal[c][i]) != FP_SUBNORMAL) continue;
            if (!first || i < first->frame) first = SamplePosition{c, i, signal[c][i]};
            break;
        }
    }
    return first;
}

} // namespace mirel::validate
