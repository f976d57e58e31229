// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "app/MirelApp.h"

#include "ui/DisplayScale.h"
#include "windows/HostStyle.h"
#include "midi/MIDIManager.h"
#include "engine/SimplePlayEngine.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace mirel::host {

namespace {

constexpr const char* kWindowTitle = "Mirel";

std::vector<std::string> validatorArguments(const MirelOptions& options) {
    if (!options.validationLevel) return {};
    return {"--level", std::to_string(*options.validationLevel)};
}

std::unique_ptr<EmbeddedEditorFrame> makeEditorFrame(const ui::Window& window) {
    try {
        return std::make_unique<EmbeddedEditorFrame>(
            window.nativeHandle(), ui::Size{style::kEditorWidth, style::kEditorHeight}, window.scale());
    } catch (const std::exception& error) {
        std::printf("No frame for the plug-in's editor: %s\n", error.what());
        return nullptr;
    }
}

} // namespace

MirelApp::MirelApp(ui::EventLoop& loop, const MirelOptions& options, const Resources& resources)
    : mWindow(ui::Window::create(loop, {{style::kWindowWidth, style::kWindowHeight}, kWindowTitle, 0,
                                        ui::displayScale(options.scale, loop)})),
      mEditorFrame(makeEditorFrame(*mWindow)),
      mValidation(resources.program("mirel-validate"), validatorArguments(options)) {
    PlayEngineSettings settings{options.output, resources.resource("Synth", "aif"), resources.program("mirel-bridge"),
                                options.logMIDI, mWindow->scale()};
    auto engine = std::make_unique<SimplePlayEngine>(settings, loop, mNotifications, &MIDIManager::shared());
    mHostModel = std::make_unique<AudioUnitHostModel>(
        std::move(engine), loop, mNotifications, mValidation,
        [frame = mEditorFrame.get()] { return frame ? frame->windowId() : 0UL; }, kComponentType, kComponentSubtype,
        kComponentManufacturer);
    mContent = std::make_shared<ContentView>(*mHostModel, mEditorFrame.get());
    mWindow->setRootView(mContent);
    mWindow->onClose = [&loop] { loop.quit(); };
    mWindow->show();
}

MirelApp::~MirelApp() {
    mWindow->setRootView(nullptr);
    mContent.reset();
    mHostModel.reset();
}

} // namespace mirel::host
