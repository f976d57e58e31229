// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Mirel: the host application. Finds the Mirel effect by its component codes, runs it out of
// process, shows its editor, plays the looping "Synth.aif" through it, forwards MIDI input to
// it and validates it. Diagnostics go to standard output, one line each.
#include "AudioUnitHostModel.h"
#include "ComponentValidation.h"
#include "ContentView.h"
#include "EmbeddedEditorFrame.h"
#include "HostStyle.h"
#include "MIDIManager.h"
#include "MirelOptions.h"
#include "NotificationCenter.h"
#include "Resources.h"
#include "SimplePlayEngine.h"
#include "TerminationSignals.h"
#include "Window.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace mirel::host;

constexpr const char* kComponentType = "aufx";
constexpr const char* kComponentSubtype = "mirl";
constexpr const char* kComponentManufacturer = "Zvel";

std::vector<std::string> validatorArguments(const MirelOptions& options) {
    if (!options.validationLevel) return {};
    return {"--level", std::to_string(*options.validationLevel)};
}

std::unique_ptr<EmbeddedEditorFrame> makeEditorFrame(unsigned long window) {
    try {
        return std::make_unique<EmbeddedEditorFrame>(window, mirel::ui::Size{style::kEditorWidth, style::kEditorHeight});
    } catch (const std::exception& error) {
        std::printf("No frame for the plug-in's editor: %s\n", error.what());
        return nullptr;
    }
}

int runApplication(const MirelOptions& options) {
    const Resources resources = Resources::ofRunningProgram();
    mirel::ui::EventLoop loop;
    const TerminationSignals signals([&loop] { loop.post([&loop] { loop.quit(); }); });
    auto window = mirel::ui::Window::create(loop, {{style::kWindowWidth, style::kWindowHeight}, "Mirel", 0, 1.0});
    const std::unique_ptr<EmbeddedEditorFrame> editorFrame = makeEditorFrame(window->nativeHandle());
    NotificationCenter notifications;
    ComponentValidation validation(resources.program("mirel-validate"), validatorArguments(options));
    PlayEngineSettings settings{options.output, resources.resource("Synth", "aif"), resources.program("mirel-bridge"),
                                options.logMIDI};
    auto engine = std::make_unique<SimplePlayEngine>(settings, loop, notifications, &MIDIManager::shared());
    auto hostModel = std::make_unique<AudioUnitHostModel>(
        std::move(engine), loop, notifications, validation,
        [frame = editorFrame.get()] { return frame ? frame->windowId() : 0UL; }, kComponentType, kComponentSubtype,
        kComponentManufacturer);
    auto content = std::make_shared<ContentView>(*hostModel, editorFrame.get());
    window->setRootView(content);
    window->onClose = [&loop] { loop.quit(); };
    window->show();
    loop.run();
    window->setRootView(nullptr);
    content.reset();
    hostModel.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const MirelOptions options = parseMirelOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.showHelp) {
            std::fputs(mirelHelpText(), stdout);
            return 0;
        }
        if (options.listDevices) {
            AudioOutput output(options.output);
            for (const std::string& line : output.describeDevices()) std::printf("%s\n", line.c_str());
            return 0;
        }
        return runApplication(options);
    } catch (const OptionError& error) {
        std::fprintf(stderr, "Mirel: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::printf("Mirel: %s\n", error.what());
        return 1;
    }
}
