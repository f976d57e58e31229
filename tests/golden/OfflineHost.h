// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "golden/GoldenCases.h"
#include "golden/GoldenSignal.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "render/RenderDriver.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mirel::golden {

/// Plays the host's part for one stereo effect instance: applies a case's settings and curve
/// before allocating render resources (as a host restoring a session does), then renders through
/// the audio unit's render block in host-style calls (with the shared render driver), with the
/// case's parameter changes as render events and its tempo reported through the musical context.
class OfflineHost {
public:
    /// `path`: the instruction set the kernel's per-bin arithmetic runs on.
    explicit OfflineHost(const GoldenCase& golden, VectorPath path = fastestVectorPath());
    OfflineHost(const OfflineHost&) = delete;
    OfflineHost& operator=(const OfflineHost&) = delete;

    /// One render call: frames [start, start + frames) of `input` into the same frames of
    /// `output`. Throws std::runtime_error if the render block reports an error.
    void renderCall(const Stereo& input, Stereo& output, size_t start, uint32_t frames);

private:
    const AURenderEvent* eventsWithin(size_t start, uint32_t frames);

    std::shared_ptr<MirelExtensionAudioUnit> mUnit;
    const Stereo* mInput = nullptr; // the current call's input
    RenderDriver mDriver;
    std::vector<ParameterChange> mChanges;
    std::vector<AURenderEvent> mEvents; // the current call's event list
};

/// The whole render of `golden`: `input` plus the case's tail of silence, in host calls of
/// `blockSize` frames, on the kernel's vector path `path`.
Stereo renderGolden(const GoldenCase& golden, const Stereo& input, uint32_t blockSize,
                    VectorPath path = fastestVectorPath());

/// The host call size the references are made with: not a divisor of the hop, so hop
/// boundaries fall anywhere inside a call.
inline constexpr uint32_t kReferenceBlockSize = 300;

} // namespace mirel::golden
