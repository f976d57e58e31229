// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-editor/EditorSession.h"

#include "files/ToolError.h"

#include <cmath>
#include <iostream>
#include <string>

namespace mirel::tools {

namespace {
constexpr double kFeedIntervalSeconds = 0.02;

std::shared_ptr<MirelExtensionAudioUnit> createAllocatedUnit(AudioUnitViewController& controller) {
    OSStatus status = noErr;
    auto unit = std::dynamic_pointer_cast<MirelExtensionAudioUnit>(
        controller.createAudioUnit(kMirelComponentDescription, &status));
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
} // namespace

EditorSession::EditorSession(ui::EventLoop& loop)
    : mLoop(loop), mController(loop), mUnit(createAllocatedUnit(mController)) {
    mFeeder.emplace(*mUnit);
    const auto framesPerFeed = uint32_t(std::lround(kFeedIntervalSeconds * GeneratedSignalFeeder::kSampleRate));
    mFeedTimer = mLoop.addTimer(kFeedIntervalSeconds, [this, framesPerFeed] {
        if (mWindow && !mWindow->isShowing()) return;
        if (!mFeeder->render(framesPerFeed)) std::cerr << "mirel-editor: a render call failed\n";
    });
}

EditorSession::~EditorSession() { mLoop.removeTimer(mFeedTimer); }

} // namespace mirel::tools
