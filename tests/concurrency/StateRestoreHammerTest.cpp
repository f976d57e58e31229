// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Restoring state while the audio unit renders, as an LV2 host with thread-safe restore does,
// with an editor publishing curves on a third thread and an editor's messages publishing and
// reading curves on the render thread itself (which only ever tries). Run under
// ThreadSanitizer.
#include "support/AudioUnitHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <span>
#include <thread>

namespace mirel {
namespace {

/// A curve whose every point has the delay `delay`, so that a torn curve would show.
std::vector<CurvePoint> flatCurve(float delay) {
    return {{20.0f, delay}, {200.0f, delay}, {2000.0f, delay}, {20000.0f, delay}};
}

/// The state an LV2 restore hands to the unit: only the curve.
PropertyList curveState(const std::vector<CurvePoint>& curve) {
    PropertyList::Array points;
    for (const CurvePoint& point : curve) {
        points.emplace_back(PropertyList::Dictionary{{"freq", double(point.freq)}, {"delay", double(point.delay)}});
    }
    return PropertyList(PropertyList::Dictionary{{kSpectralCurveStateKey, PropertyList(std::move(points))}});
}

bool isFlat(const std::vector<CurvePoint>& curve) {
    for (const CurvePoint& point : curve) {
        if (point.delay != curve.front().delay) return false;
    }
    return curve.size() == 4;
}

TEST(StateRestoreHammer, RestoringAndEditingCurvesWhileRendering) {
    auto unit = makeMirelExtensionAudioUnit();
    ASSERT_EQ(test::allocateUnit(*unit, 2), noErr);
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};

    std::thread render([&] {
        const std::vector<std::vector<float>> input(2, std::vector<float>(512, 0.25f));
        const auto fromEditorMessage = flatCurve(3000.0f);
        for (int call = 0; call < 300; ++call) {
            for (const auto& channel : test::renderThrough(*unit, input, 512)) {
                for (const float sample : channel) finite = finite && std::isfinite(sample);
            }
            unit->kernel.tryPublishCurve(fromEditorMessage);
            unit->kernel.tryWithCurrentCurve([&](std::span<const CurvePoint> curve) {
                EXPECT_TRUE(isFlat({curve.begin(), curve.end()}));
            });
        }
        stop = true;
    });
    std::thread restore([&] {
        for (int i = 0; !stop; ++i) {
            const PropertyList state = curveState(flatCurve(float(i % 50) * 10.0f));
            unit->setFullState(&state);
        }
    });
    std::thread editor([&] {
        for (int i = 0; !stop; ++i) {
            unit->setSpectralCurve(flatCurve(1000.0f + float(i % 50) * 10.0f));
            EXPECT_TRUE(isFlat(unit->getSpectralCurve()));
        }
    });
    render.join();
    restore.join();
    editor.join();
    EXPECT_TRUE(finite);
    EXPECT_TRUE(isFlat(unit->getSpectralCurve()));
}

} // namespace
} // namespace mirel
