// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// One animated frame of the editor's spectral canvas and controls strip, drawn offscreen at
// 1 pixel per point: what the UI thread spends per display frame on them, against the 16.7 ms
// a 60 Hz frame allows. Reported as the median of repeated runs.
//
// Registers itself when the program starts, so it runs before the kernel benchmarks; it makes
// no audio unit and no FFT plan, so the first-instance allocation figure is unaffected.
#include "BenchRegistry.h"
#include "ControlsStripView.h"
#include "KernelConstants.h"
#include "MirelCurveConstants.h"
#include "ObservableAUParameterGroup.h"
#include "ParameterDescription.h"
#include "ParameterTreeBuilder.h"
#include "SpectralCanvasView.h"
#include "Window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

namespace mirel::bench {

namespace {

constexpr ui::Size kEditorSize{900.0, 600.0};
constexpr double kTopBandHeight = 44.0;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr uint32_t kParticleSeed = 7;

/// A classification snapshot with steady and onset regions, so the tint is drawn in full.
std::vector<float> mixedClassification() {
    std::vector<float> ratings(kBinCount);
    for (size_t bin = 0; bin < ratings.size(); ++bin) ratings[bin] = float(0.5 + 0.5 * std::sin(double(bin) * 0.05));
    return ratings;
}

/// The canvas and the strip as the editor lays them out, with the parameters at their defaults.
struct EditorFrame {
    std::shared_ptr<AUParameterTree> tree = buildParameterTree(parameterSpecs());
    std::shared_ptr<ObservableAUParameterGroup> mirror =
        std::make_shared<ObservableAUParameterGroup>(*tree, [](std::function<void()> work) { work(); });
    std::vector<CurveControlPoint> curve = MirelCurveConstants::defaultPoints();
    std::shared_ptr<ui::View> root = std::make_shared<ui::View>();
    std::shared_ptr<SpectralCanvasView> canvas = std::make_shared<SpectralCanvasView>(curve, kParticleSeed);

    EditorFrame() {
        auto strip = std::make_shared<ControlsStripView>(mirror);
        root->addChild(canvas);
        root->addChild(strip);
        const double canvasHeight = kEditorSize.height - kTopBandHeight - ControlsStripView::height;
        canvas->setFrame({0.0, kTopBandHeight, kEditorSize.width, canvasHeight});
        strip->setFrame({0.0, kTopBandHeight + canvasHeight, kEditorSize.width, ControlsStripView::height});
        canvas->inputs.mode = SpectralMode::delay;
        canvas->inputs.lfoRate = 1.0f;
        canvas->inputs.lfoDepth = 0.2f;
        canvas->inputs.scatterSpeed = 0.5f;
        canvas->inputs.classificationData = mixedClassification();
    }
};

void drawAnimatedEditorFrame(benchmark::State& state) {
    EditorFrame frame;
    double seconds = 0.0;
    frame.canvas->advanceFrame(seconds); // the particles' first frame
    for (auto _ : state) {
        seconds += kFrameSeconds;
        frame.canvas->advanceFrame(seconds);
        cairo_surface_t* image = ui::renderToImage(*frame.root, kEditorSize, 1.0);
        benchmark::DoNotOptimize(image);
        cairo_surface_destroy(image);
    }
}

} // namespace

void registerEditorDrawingBenchmarks() {
    benchmark::RegisterBenchmark("Editor/drawAnimatedFrame1x", drawAnimatedEditorFrame)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9)
        ->DisplayAggregatesOnly(true);
}

} // namespace mirel::bench
