// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/ValidateOptions.h"

#include "text/NumberText.h"

#include <limits>

namespace mirel::validate {

namespace {

/// Component codes are four characters each.
constexpr size_t kCodeLength = 4;

int64_t wholeNumberOption(const std::string& name, const std::string& text, int64_t lowest, int64_t highest) {
    const auto value = tools::parseWholeNumber(text);
    if (!value || *value < lowest || *value > highest) {
        throw ValidateError(name + " takes a whole number from " + std::to_string(lowest) + " to " +
                            std::to_string(highest) + ", not \"" + text + "\"");
    }
    return *value;
}

void setTarget(ValidateOptions& options, const std::vector<std::string>& positional) {
    if (positional.size() == 1) {
        options.pluginUri = positional[0];
        if (options.pluginUri.find(':') == std::string::npos) {
            throw ValidateError("\"" + options.pluginUri + "\" is not a plug-in URI; give a URI or three component codes");
        }
        return;
    }
    if (positional.size() != 3) {
        throw ValidateError("give one plug-in URI or three component codes (TYPE SUBTYPE MANUFACTURER)");
    }
    for (size_t i = 0; i < positional.size(); ++i) {
        if (positional[i].size() != kCodeLength) {
            throw ValidateError("component code \"" + positional[i] + "\" is not four characters");
        }
        options.componentCodes[i] = positional[i];
    }
}

} // namespace

ValidateOptions parseValidateOptions(const std::vector<std::string>& arguments) {
    ValidateOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw ValidateError(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            options.showHelp = true;
            return options;
        } else if (argument == "--level") {
            options.level = int(wholeNumberOption(argument, value(), kLowestLevel, kHighestLevel));
        } else if (argument == "--seed") {
            options.seed = uint32_t(wholeNumberOption(argument, value(), 0, std::numeric_limits<uint32_t>::max()));
        } else if (argument == "--block-exact") {
            options.blockExact = true;
        } else if (argument.starts_with("-")) {
            throw ValidateError("unknown option " + argument);
        } else {
            positional.push_back(argument);
        }
    }
    setTarget(options, positional);
    return options;
}

std::string validateHelpText() {
    return "usage: mirel-validate [options] PLUGIN-URI\n"
           "       mirel-validate [options] TYPE SUBTYPE MANUFACTURER   (for example: aufx mirl Zvel)\n"
           "\n"
           "Validates an installed LV2 plug-in (found through LV2_PATH or the standard LV2 folders):\n"
           "description, instantiate, audio, controls, input, state, real-time safety, concurrency,\n"
           "lifecycle, instrument, state round trip, presets, locale, editor (with a display). Prints\n"
           "one line per test and a result line; exits 0 when every test passes.\n"
           "\n"
           "  --level N       seconds each test may spend, 1 to 10 (default 5)\n"
           "  --seed N        seed of the random signals, block lengths and values (default 1)\n"
           "  --block-exact   require the same output for every block split (for plug-ins whose\n"
           "                  output does not depend on how the host cuts the audio into blocks)\n"
           "  --help          this text\n";
}

} // namespace mirel::validate
