// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/ValidateOptions.h"

#include "text/NumberText.h"

#include <limits>

namespace mirel::validate {

namespace {

/// Component codes are four characters each.
constexpr size_t kCodeLength = 4;
constexpr int kLeastHangSeconds = 1;
constexpr int kMostHangSeconds = 3600;
// The validator's own options for the processes it starts (not in the help text).
constexpr const char* kIsolatedOption = "--isolated-case";
constexpr const char* kCaseArgumentOption = "--case-argument";
constexpr const char* kWorkFolderOption = "--work-folder";

int64_t wholeNumberOption(const std::string& name, const std::string& text, int64_t lowest, int64_t highest) {
    const auto value = tools::parseWholeNumber(text);
    if (!value || *value < lowest || *value > highest) {
        throw ValidateError(name + " takes a whole number from " + std::to_string(lowest) + " to " +
                            std::to_string(highest) + ", not \"" + text + "\"");
    }
    return *value;
}

OutputFormat formatOption(const std::string& text) {
    if (text == "text") return OutputFormat::text;
    if (text == "tap") return OutputFormat::tap;
    if (text == "junit") return OutputFormat::junit;
    throw ValidateError("--format takes text, tap or junit, not \"" + text + "\"");
}

void setTarget(ValidateOptions& options, const std::vector<std::string>& positional) {
    if (options.all) {
        if (!positional.empty()) throw ValidateError("--all takes no plug-in");
        return;
    }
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
        } else if (argument == "--all") {
            options.all = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--format") {
            options.format = formatOption(value());
        } else if (argument == "--report") {
            options.reportPath = value();
        } else if (argument == "--hang-timeout") {
            options.hangSeconds = int(wholeNumberOption(argument, value(), kLeastHangSeconds, kMostHangSeconds));
        } else if (argument == "--time-limit") {
            options.timeLimitSeconds = int(wholeNumberOption(argument, value(), kLeastHangSeconds, kMostHangSeconds));
        } else if (argument == kWorkFolderOption) {
            options.workFolder = value();
        } else if (argument == kIsolatedOption) {
            options.isolated.reportFd = int(wholeNumberOption(argument, value(), 0, std::numeric_limits<int>::max()));
            options.isolated.kind = value();
        } else if (argument == kCaseArgumentOption) {
            options.isolated.arguments.push_back(value());
        } else if (argument.starts_with("-")) {
            throw ValidateError("unknown option " + argument);
        } else {
            positional.push_back(argument);
        }
    }
    setTarget(options, positional);
    return options;
}

std::vector<std::string> ValidateOptions::childArguments() const {
    std::vector<std::string> arguments{"--level", std::to_string(level), "--seed", std::to_string(seed),
                                       kWorkFolderOption, workFolder, "--hang-timeout", std::to_string(hangSeconds)};
    if (blockExact) arguments.emplace_back("--block-exact");
    if (timeLimitSeconds != 0) {
        arguments.emplace_back("--time-limit");
        arguments.push_back(std::to_string(timeLimitSeconds));
    }
    return arguments;
}

std::vector<std::string> isolatedCaseArguments(int reportFd, const std::string& kind,
                                               const std::vector<std::string>& caseArguments) {
    std::vector<std::string> arguments{kIsolatedOption, std::to_string(reportFd), kind};
    for (const std::string& argument : caseArguments) {
        arguments.emplace_back(kCaseArgumentOption);
        arguments.push_back(argument);
    }
    return arguments;
}

std::string validateHelpText() {
    return "usage: mirel-validate [options] PLUGIN-URI\n"
           "       mirel-validate [options] TYPE SUBTYPE MANUFACTURER   (for example: aufx mirl Zvel)\n"
           "       mirel-validate [options] --all\n"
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
           "  --all           validate every installed plug-in, one after another, and end with a\n"
           "                  table of plug-ins, verdicts per test and times\n"
           "  --report FILE   also write that table as an HTML page\n"
           "  --format F      text (default), tap (TAP 13) or junit (JUnit XML)\n"
           "  --verbose       show what the plug-in printed during each test\n"
           "  --hang-timeout S  seconds without progress after which a test counts as hung\n"
           "                  (default 20)\n"
           "  --time-limit S  seconds after which a test still making progress is stopped as\n"
           "                  slow (default: from the level and the plug-in's controls)\n"
           "  --help          this text\n";
}

} // namespace mirel::validate
