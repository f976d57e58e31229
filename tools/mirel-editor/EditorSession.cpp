// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "EditorSession.h"

#include "ObservableAUParameter.h"
#include "ToolError.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

namespace mirel::tools {

namespace {
constexpr double kFeedIntervalSeconds = 0.02;
constexpr double kClassificationPollSeconds = 0.1;
constexpr uint32_t kParticleSeed = 1;

std::shared_ptr<MirelExtensionAudioUnit> makeAllocatedUnit() {
    OSStatus status = noErr;
    auto unit = makeMirelExtensionAudioUnit(kMirelComponentDescription, &status);
    if (!unit) throw ToolError("the effect could not be created (status " + std::to_string(status) + ")");
    const AVAudioFormat format{GeneratedSignalFeeder::kSampleRate, GeneratedSignalFeeder::kChannelCount};
    if (!unit->inputBusses()[0].setFormat(format) || !unit->outputBusses()[0].setFormat(format)) {
        throw ToolError("the effect does not take stereo at 44.1 kHz");
    }
    unit->setMaximumFramesToRender(GeneratedSignalFeeder::kMaximumFramesPerCall);
    status = unit->allocateRenderResources();
    if (status != noErr) {
        throw ToolError("the effect failed to allocate its render resources (status " + std::to_string(status) + ")");
    }
    return unit;
}

std::vector<CurveControlPoint> editableCurve(const std::vector<CurvePoint>& published) {
    std::vector<CurveControlPoint> curve;
    curve.reserve(published.size());
    for (const CurvePoint& point : published) curve.push_back(CurveControlPoint::fromKernel(point));
    return curve;
}

std::shared_ptr<ObservableAUParameter> mirrored(const ObservableAUParameterGroup& tree, const std::string& group,
                                                const std::string& identifier) {
    return tree.childNode(group)->childParameter(identifier);
}

SpectralMode modeOf(AUValue value) {
    return static_cast<SpectralMode>(std::clamp(int(std::lround(value)), 0, 2));
}
} // namespace

EditorSession::EditorSession(ui::EventLoop& loop)
    : mLoop(loop), mUnit(makeAllocatedUnit()), mCurve(editableCurve(mUnit->getSpectralCurve())) {
    mFeeder.emplace(*mUnit);
    mParameters = std::make_shared<ObservableAUParameterGroup>(
        *mUnit->parameterTree(), [&loop](std::function<void()> work) { loop.post(std::move(work)); });
    mCanvas = std::make_shared<SpectralCanvasView>(mCurve, kParticleSeed);
    mCanvas->inputs.onCurveChanged = [this] { publishCurve(); };
    mStrip = std::make_shared<ControlsStripView>(mParameters);
    mRoot = std::make_shared<EditorRootView>(mCanvas, mStrip);
    observeCanvasInputs();
    startTimers();
}

EditorSession::~EditorSession() {
    for (const uint64_t timer : mTimers) mLoop.removeTimer(timer);
    mLoop.removeFrameCallback(mFrameCallback);
}

void EditorSession::observeCanvasInputs() {
    for (const auto& [group, identifier] : {std::pair{"scatter", "mode"}, std::pair{"modulation", "lfoRate"},
                                            std::pair{"modulation", "lfoDepth"}, std::pair{"scatter", "scatterSpeed"}}) {
        // The mirror lives as long as this session's views; the observers need no removal.
        mirrored(*mParameters, group, identifier)->observeValue([this] { updateCanvasInputs(); });
    }
    updateCanvasInputs();
}

void EditorSession::updateCanvasInputs() {
    const ObservableAUParameterGroup& tree = *mParameters;
    SpectralCanvasInputs& inputs = mCanvas->inputs;
    inputs.mode = modeOf(mirrored(tree, "scatter", "mode")->value());
    inputs.lfoRate = mirrored(tree, "modulation", "lfoRate")->value();
    inputs.lfoDepth = mirrored(tree, "modulation", "lfoDepth")->value() / 100.0f;
    inputs.scatterSpeed = mirrored(tree, "scatter", "scatterSpeed")->value() / 100.0f;
    mCanvas->setNeedsDisplay();
}

void EditorSession::publishCurve() {
    std::stable_sort(mCurve.begin(), mCurve.end(),
                     [](const CurveControlPoint& a, const CurveControlPoint& b) { return a.freq < b.freq; });
    std::vector<CurvePoint> points;
    points.reserve(mCurve.size());
    for (const CurveControlPoint& point : mCurve) points.push_back(point.toKernel());
    mUnit->setSpectralCurve(points);
}

void EditorSession::pollClassification() {
    if (auto snapshot = mUnit->getClassificationSnapshot()) {
        mCanvas->inputs.classificationData = std::move(snapshot);
        mCanvas->setNeedsDisplay();
    }
}

void EditorSession::startTimers() {
    const auto framesPerFeed = uint32_t(std::lround(kFeedIntervalSeconds * GeneratedSignalFeeder::kSampleRate));
    mTimers.push_back(mLoop.addTimer(kFeedIntervalSeconds, [this, framesPerFeed] {
        if (!mFeeder->render(framesPerFeed)) std::cerr << "mirel-editor: a render call failed\n";
    }));
    mTimers.push_back(mLoop.addTimer(kClassificationPollSeconds, [this] { pollClassification(); }));
    mFrameCallback = mLoop.addFrameCallback([this](double seconds) { mCanvas->advanceFrame(seconds); });
}

} // namespace mirel::tools
