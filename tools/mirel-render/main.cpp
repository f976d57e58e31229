// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-render INPUT OUTPUT [options]: renders a sound file through the effect.
#include "mirel-render/HelpText.h"
#include "mirel-render/RenderCommand.h"
#include "mirel-render/RenderOptions.h"
#include "files/ToolError.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {
int fail(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::fprintf(stderr, "mirel-render: %s\n", message.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        const mirel::tools::RenderOptions options = mirel::tools::parseRenderOptions(arguments);
        if (options.showHelp) {
            std::fputs(mirel::tools::renderHelpText().c_str(), stdout);
            return 0;
        }
        mirel::tools::runRenderCommand(options);
        return 0;
    } catch (const mirel::tools::ToolError& error) {
        return fail(error.what());
    } catch (const std::exception& error) {
        return fail(std::string("unexpected failure: ") + error.what());
    }
}
