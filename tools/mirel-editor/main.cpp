// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-editor: the editor in its own window on an in-process audio unit. Ends when the window
// closes, after --seconds, or on SIGTERM / SIGINT; then writes the unit's full state to the
// --save-state-on-exit file if one was given.
#include "ui/DisplayScale.h"
#include "mirel-editor/EditorOptions.h"
#include "mirel-editor/EditorSession.h"
#include "mirel-editor/StateOnExit.h"
#include "mirel-editor/TerminationRequest.h"
#include "files/ToolError.h"
#include "ui/Window.h"

#include <clocale>
#include <exception>
#include <iostream>

namespace {

using namespace mirel;

constexpr double kTerminationCheckSeconds = 0.05;

/// Runs the editor until the user or a signal ends it; then saves the state if asked to.
void runEditor(const tools::EditorOptions& options) {
    ui::EventLoop loop; // throws when there is no display
    tools::EditorSession session(loop);
    auto window = ui::Window::create(loop, {AudioUnitViewController::preferredContentSize, "Mirel", 0,
                                                ui::displayScale(options.scale, loop)});
    window->setRootView(session.rootView());
    window->onClose = [&loop] { loop.quit(); };
    tools::noteTerminationSignals();
    loop.addTimer(kTerminationCheckSeconds, [&loop] {
        if (tools::terminationRequested()) loop.quit();
    });
    if (options.seconds) loop.addTimer(*options.seconds, [&loop] { loop.quit(); });
    window->show();
    session.shown(*window);
    loop.run();
    if (options.stateOnExit) tools::saveFullState(session.audioUnit(), *options.stateOnExit);
}

} // namespace

int main(int argc, char** argv) {
    // The user's character set decides how the input method composes typed letters; numbers and
    // messages stay in the C locale.
    std::setlocale(LC_CTYPE, "");
    try {
        runEditor(tools::parseEditorOptions(argc, argv));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "mirel-editor: " << error.what() << '\n';
        return 1;
    }
}
