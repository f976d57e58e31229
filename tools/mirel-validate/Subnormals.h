// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Subnormal (denormal) samples: numbers below the smallest normal float. They cost many times
// the time of a normal number in every later operation of the host's chain, so a plug-in that
// lets its decays run into them slows the whole session in silence.

#include "mirel-validate/SignalChecks.h"

namespace mirel::validate {

/// The first subnormal sample, from frame `from` on.
std::optional<SamplePosition> firstSubnormal(const Signal& signal, size_t from = 0);

} // namespace mirel::validate
