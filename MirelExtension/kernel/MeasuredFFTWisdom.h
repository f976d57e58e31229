// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

namespace mirel {

/// FFTW wisdom for the kernel's real transform pair of 2048 points, measured ahead of time: with
/// it FFTW makes its measured plans at once, without timing anything. It fits only the FFTW
/// build and the kind of processor it was measured with; elsewhere FFTW ignores it.
const char* measuredFFTWisdom() noexcept;

} // namespace mirel
