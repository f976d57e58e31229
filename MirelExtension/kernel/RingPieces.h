// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <algorithm>
#include <cstdint>

namespace mirel {

/// Runs of consecutive ring slots as plain arrays: calls `piece(slot, offset, length)` for the
/// one or two contiguous pieces that `count` slots (at most `ringLength`) from slot `start` on
/// fall into, in order. `slot` is where a piece begins in the ring, `offset` where it begins in
/// the run. Loops over a piece index plain arrays, which the compiler vectorises.
template <int32_t ringLength, typename Piece>
inline void forEachRingPiece(int32_t start, int32_t count, Piece&& piece) noexcept {
    const int32_t untilWrap = std::min(count, ringLength - start);
    piece(start, 0, untilWrap);
    if (untilWrap < count) piece(0, untilWrap, count - untilWrap);
}

} // namespace mirel
