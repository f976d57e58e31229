// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-editor/EditorOptions.h"

#include "ui/DisplayScale.h"
#include "text/NumberText.h"
#include "files/ToolError.h"

#include <string>
#include <string_view>

namespace mirel::tools {

namespace {
std::string_view valueOf(int argc, const char* const* argv, int& index) {
    const std::string_view option = argv[index];
    if (index + 1 >= argc) throw ToolError("option " + std::string(option) + " needs a value");
    return argv[++index];
}

double secondsFrom(std::string_view text) {
    const std::optional<double> seconds = parseFiniteNumber(text);
    if (!seconds || !(*seconds > 0.0)) {
        throw ToolError("--seconds needs a positive number of seconds, not '" + std::string(text) + "'");
    }
    return *seconds;
}

double scaleFrom(std::string_view text) {
    const std::optional<double> scale = ui::displayScaleFromText(text);
    if (!scale) throw ToolError("--scale takes a number from 1 to 4, not '" + std::string(text) + "'");
    return *scale;
}
} // namespace

EditorOptions parseEditorOptions(int argc, const char* const* argv) {
    EditorOptions options;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--save-state-on-exit") {
            options.stateOnExit = std::filesystem::path(valueOf(argc, argv, index));
        } else if (argument == "--seconds") {
            options.seconds = secondsFrom(valueOf(argc, argv, index));
        } else if (argument == "--scale") {
            options.scale = scaleFrom(valueOf(argc, argv, index));
        } else {
            throw ToolError("unknown argument '" + std::string(argument) +
                            "' (usage: mirel-editor [--save-state-on-exit FILE] [--seconds N] [--scale N])");
        }
    }
    return options;
}

} // namespace mirel::tools
