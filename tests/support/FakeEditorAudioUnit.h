// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// An effect for editor tests: keeps the curve it is given, hands out queued classification
// snapshots, and owns a parameter tree built from the parameter description.

#include "plugin/AudioUnitEditorInterface.h"
#include "plugin/ParameterDescription.h"
#include "plugin/ParameterTreeBuilder.h"

#include <deque>

namespace mirel::test {

class FakeEditorAudioUnit final : public AudioUnitEditorInterface {
public:
    void setSpectralCurve(const std::vector<CurvePoint>& points) override { sentCurves.push_back(points); }
    std::vector<CurvePoint> getSpectralCurve() const override {
        return sentCurves.empty() ? publishedCurve : sentCurves.back();
    }
    std::optional<std::vector<float>> getClassificationSnapshot() override {
        if (snapshots.empty()) return std::nullopt;
        auto next = std::move(snapshots.front());
        snapshots.pop_front();
        return next;
    }
    std::shared_ptr<AUParameterTree> parameterTree() const override { return tree; }
    bool hasDeliveredCurve() const override { return curveDelivered; }

    std::shared_ptr<AUParameterTree> tree = buildParameterTree(parameterSpecs());
    /// The curve before the editor sent any.
    std::vector<CurvePoint> publishedCurve;
    std::vector<std::vector<CurvePoint>> sentCurves;
    std::deque<std::vector<float>> snapshots;
    /// False: an effect whose curve has not reached the editor yet.
    bool curveDelivered = true;
};

} // namespace mirel::test
