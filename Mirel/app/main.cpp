// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Mirel: the host application. Finds the Mirel effect by its component codes, runs it out of
// process, shows its editor, plays the looping "Synth.aif" through it, forwards MIDI input to
// it and validates it. Diagnostics go to standard output, one line each.
#include "engine/AudioOutput.h"
#include "app/MirelApp.h"
#include "app/MirelOptions.h"
#include "app/Resources.h"
#include "app/TerminationSignals.h"
#include "ui/Window.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace mirel::host;

int runApplication(const MirelOptions& options) {
    const Resources resources = Resources::ofRunningProgram();
    mirel::ui::EventLoop loop;
    // Before any other thread, so that every thread leaves these signals to it.
    const TerminationSignals signals([&loop] { loop.post([&loop] { loop.quit(); }); });
    const MirelApp application(loop, options, resources);
    loop.run();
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
