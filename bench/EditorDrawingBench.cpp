// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// One animated frame of the whole editor (backdrop, top bar, spectral canvas, controls strip),
// drawn offscreen at 1 pixel per point: what the UI thread spends per display frame on them, against the 16.7 ms
// a 60 Hz frame allows. And what the open editor draws per frame while it only animates: the
// parts that changed, into a kept back buffer as the window draws them, at 1 and 2 pixels per
// point. Reported as the median of repeated runs.
//
// Registers itself when the program starts, so it runs before the kernel benchmarks; it makes
// no audio unit and no FFT plan, so the first-instance allocation figure is unaffected.
#include "BenchRegistry.h"
#include "editor/EditorContent.h"
#include "kernel/KernelConstants.h"
#include "plugin/ParameterDescription.h"
#include "ui/OffscreenWindow.h"
#include "plugin/ParameterTreeBuilder.h"
#include "ui/Window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace mirel::bench {

namespace {

constexpr ui::Size kEditorSize{900.0, 600.0};
constexpr double kFrameSeconds = 1.0 / 60.0;

/// A classification snapshot with steady and onset regions, so the tint is drawn in full.
std::vector<float> mixedClassification() {
    std::vector<float> ratings(kBinCount);
    for (size_t bin = 0; bin < ratings.size(); ++bin) ratings[bin] = float(0.5 + 0.5 * std::sin(double(bin) * 0.05));
    return ratings;
}

/// The editor's timers are not needed to draw a frame.
class NoScheduler final : public ui::Scheduler {
public:
    uint64_t addTimer(double, std::function<void()>) override { return 0; }
    void removeTimer(uint64_t) override {}
    uint64_t addFrameCallback(std::function<void(double)>) override { return 0; }
    void removeFrameCallback(uint64_t) override {}
    void post(std::function<void()>) override {}
};

/// The editor as it is shown, without an effect, with the parameters at their defaults and a
/// classification snapshot shown. User presets come from a folder that does not exist.
struct EditorFrame {
    NoScheduler scheduler;
    std::shared_ptr<AUParameterTree> tree = buildParameterTree(parameterSpecs());
    std::shared_ptr<MirelExtensionMainView> root = makeEditorContent(
        *tree, nullptr,
        {scheduler, [] { return 0.0; },
         std::make_unique<PresetManager>(PreferenceStore(std::filesystem::temp_directory_path() / "mirel-bench-none"))});

    EditorFrame() {
        root->setFrame({0.0, 0.0, kEditorSize.width, kEditorSize.height});
        root->canvas()->inputs.classificationData = mixedClassification();
    }
};

void drawAnimatedEditorFrame(benchmark::State& state) {
    EditorFrame frame;
    double seconds = 0.0;
    frame.root->advanceFrame(seconds); // the particles' first frame
    for (auto _ : state) {
        seconds += kFrameSeconds;
        frame.root->advanceFrame(seconds);
        cairo_surface_t* image = ui::renderToImage(*frame.root, kEditorSize, 1.0);
        benchmark::DoNotOptimize(image);
        cairo_surface_destroy(image);
    }
}

/// The window's drawing of what changed, frame after frame, at the argument's pixels per point.
void drawAnimatedEditorChange(benchmark::State& state) {
    EditorFrame frame;
    ui::OffscreenWindow window(kEditorSize, double(state.range(0)));
    window.setRootView(frame.root);
    double seconds = 0.0;
    frame.root->advanceFrame(seconds);
    window.paint(); // the whole window once
    for (auto _ : state) {
        seconds += kFrameSeconds;
        frame.root->advanceFrame(seconds);
        window.paint();
        benchmark::DoNotOptimize(window.buffer());
    }
}

} // namespace

void registerEditorDrawingBenchmarks() {
    benchmark::RegisterBenchmark("Editor/drawAnimatedFrame1x", drawAnimatedEditorFrame)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9)
        ->DisplayAggregatesOnly(true);
    benchmark::RegisterBenchmark("Editor/drawAnimatedChange", drawAnimatedEditorChange)
        ->Arg(1)
        ->Arg(2)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9)
        ->DisplayAggregatesOnly(true);
}

} // namespace mirel::bench
