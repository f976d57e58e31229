// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AUAudioUnitBus.h"

#include <cstdint>
#include <span>

namespace mirel::tools {

/// The input of a host-style render: its format, its length and its frames, asked for in the
/// order of the render calls. Reading (which may fail) and handing the frames to the effect
/// (inside a render call, which must not fail) are separate steps.
class RenderSource {
public:
    virtual ~RenderSource() = default;

    virtual AVAudioFormat format() const noexcept = 0;
    /// The input's length in frames. A source read as it goes may learn it only when `prepare`
    /// reaches the input's end; until then this is an estimate beyond the prepared frames.
    virtual int64_t frameCount() const noexcept = 0;
    /// Makes the input frames of the next render call, at most `frameCount` from `start` on,
    /// ready for `copy`. Called before that call, outside it, with `start` where the previous
    /// call ended. Throws `ToolError` when the input cannot be read.
    virtual void prepare(int64_t start, uint32_t frameCount) = 0;
    /// Writes the prepared frames from `start` on into `channels` (at most one pointer per
    /// channel of the input), silence past the input's end. Called inside the render call.
    virtual void copy(int64_t start, std::span<float* const> channels, uint32_t frameCount) const noexcept = 0;
};

} // namespace mirel::tools
