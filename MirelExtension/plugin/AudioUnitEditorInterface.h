// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What the editor needs of the effect, and nothing more: the curve both ways, the classifier's
// snapshot and the parameter tree. The audio unit implements it in the same process; the LV2
// editor implements it over the plug-in's ports, so the editor works wherever it runs.
// UI thread only.

#include "au/AUParameters.h"
#include "kernel/CurveData.h"

#include <memory>
#include <optional>
#include <vector>

namespace mirel {

class AudioUnitEditorInterface {
public:
    virtual ~AudioUnitEditorInterface() = default;

    /// Publishes the curve (frequency, delay pairs in ascending frequency) for the effect.
    virtual void setSpectralCurve(const std::vector<CurvePoint>& points) = 0;
    /// The effect's curve; empty when it has none yet.
    virtual std::vector<CurvePoint> getSpectralCurve() const = 0;
    /// False while the effect's curve is still on its way to the editor (an effect reached
    /// through a host's queues, whose answers may come late or not while the host's audio
    /// thread stands still): the editor then waits for it and never shows or sends a curve of
    /// its own in its place. In the effect's own process the curve is there at once.
    virtual bool hasDeliveredCurve() const { return true; }
    /// The classifier's newest ratings (1025 values), each at most once; nothing when no new
    /// snapshot arrived since the last call.
    virtual std::optional<std::vector<float>> getClassificationSnapshot() = 0;
    /// The tree the editor mirrors; null when the effect has none.
    virtual std::shared_ptr<AUParameterTree> parameterTree() const = 0;
};

} // namespace mirel
