// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-render/RenderOptions.h"

#include "mirel-render/CurveText.h"
#include "plugin/FactoryCurves.h"
#include "kernel/MirelExtensionDSPKernel.h"
#include "text/NumberText.h"
#include "plugin/ParameterDescription.h"
#include "mirel-render/ParameterText.h"
#include "files/ToolError.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string_view>

namespace mirel::tools {

namespace {
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool isHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

double parseNumberOption(std::string_view option, const std::string& text) {
    const std::optional<double> value = parseFiniteNumber(text);
    if (!value) throw ToolError(std::string(option) + ": '" + text + "' is not a number");
    return *value;
}

/// The index of a value name ("scatter" for mode), if the parameter has value names.
std::optional<float> valueNameIndex(const ParameterSpec& parameter, const std::string& text) {
    if (!parameter.valueStrings) return std::nullopt;
    const auto& names = *parameter.valueStrings;
    for (size_t i = 0; i < names.size(); ++i) {
        if (equalIgnoringCase(names[i], text)) return float(i);
    }
    return std::nullopt;
}

float parseParameterValue(const ParameterSpec& parameter, const std::string& text) {
    if (const std::optional<float> index = valueNameIndex(parameter, text)) return *index;
    const std::string option = "--" + parameter.identifier;
    const std::optional<double> number = parseFiniteNumber(text);
    if (!number) {
        const std::string names = parameter.valueStrings ? " or a value name" : "";
        throw ToolError(option + ": '" + text + "' is not a number" + names);
    }
    const float value = float(*number);
    if (!(value >= parameter.minValue && value <= parameter.maxValue)) {
        throw ToolError(option + ": " + text + " is outside its range " + rangeText(parameter));
    }
    return value;
}

void setParameter(RenderOptions& options, const ParameterSpec& parameter, const std::string& text) {
    const ParameterSetting setting{parameter.identifier, parseParameterValue(parameter, text)};
    auto same = [&](const ParameterSetting& s) { return s.identifier == setting.identifier; };
    const auto existing = std::find_if(options.parameters.begin(), options.parameters.end(), same);
    if (existing != options.parameters.end()) {
        *existing = setting;
    } else {
        options.parameters.push_back(setting);
    }
}

uint32_t parseBlock(const std::string& text) {
    const std::optional<int64_t> frames = parseWholeNumber(text);
    const uint32_t maxFrames = maxBlockFrames();
    if (!frames || *frames < 1 || *frames > int64_t(maxFrames)) {
        throw ToolError("--block: '" + text + "' is not a whole number from 1 to " + std::to_string(maxFrames));
    }
    return uint32_t(*frames);
}

double parseTempo(const std::string& text) {
    const double tempo = parseNumberOption("--tempo", text);
    if (!(tempo > 0.0)) throw ToolError("--tempo: " + text + " must be above 0 BPM");
    return tempo;
}

double parseTail(const std::string& text) {
    const double seconds = parseNumberOption("--tail", text);
    if (!(seconds >= 0.0 && seconds <= kMaxTailSeconds)) {
        throw ToolError("--tail: " + text + " is outside its range 0 to " + formatNumber(kMaxTailSeconds) + " seconds");
    }
    return seconds;
}

/// A factory preset by name (any letter case) or number.
int64_t parsePreset(const std::string& text) {
    for (size_t i = 0; i < kFactoryPresetNames.size(); ++i) {
        if (equalIgnoringCase(kFactoryPresetNames[i], text) || text == std::to_string(i)) return int64_t(i);
    }
    throw ToolError("--preset: '" + text + "' is not a factory preset (" + factoryPresetList() + ")");
}

std::filesystem::path parseFileName(std::string_view option, const std::string& text) {
    if (text.empty()) throw ToolError(std::string(option) + " needs a file name");
    return text;
}

using ApplyValue = std::function<void(RenderOptions&, const std::string&)>;

/// What the option `name` (without its dashes) does with its value; empty for no such option.
ApplyValue valueOption(std::string_view name) {
    if (name == "curve") return [](RenderOptions& o, const std::string& v) { o.curve = parseCurve(v); };
    if (name == "tempo") return [](RenderOptions& o, const std::string& v) { o.tempo = parseTempo(v); };
    if (name == "tail") return [](RenderOptions& o, const std::string& v) { o.tailSeconds = parseTail(v); };
    if (name == "block") return [](RenderOptions& o, const std::string& v) { o.blockFrames = parseBlock(v); };
    if (name == "preset") return [](RenderOptions& o, const std::string& v) { o.preset = parsePreset(v); };
    if (name == "state") return [](RenderOptions& o, const std::string& v) { o.statePath = parseFileName("--state", v); };
    if (name == "save-state") {
        return [](RenderOptions& o, const std::string& v) { o.saveStatePath = parseFileName("--save-state", v); };
    }
    if (const ParameterSpec* parameter = parameterSpecs().find(name)) {
        return [parameter](RenderOptions& o, const std::string& v) { setParameter(o, *parameter, v); };
    }
    return {};
}

void setPaths(RenderOptions& options, const std::vector<std::string>& positionals) {
    if (positionals.size() != 2) {
        throw ToolError(positionals.size() < 2 ? "expected INPUT and OUTPUT files (see --help)"
                                               : "unexpected argument '" + positionals[2] + "' (see --help)");
    }
    options.inputPath = positionals[0];
    options.outputPath = positionals[1];
    const std::optional<OutputFormat> format = outputFormatForPath(options.outputPath);
    if (!format) {
        throw ToolError("cannot tell the format of '" + positionals[1] + "': use .wav, .aif, .aiff or .flac");
    }
    options.outputFormat = *format;
}
} // namespace

std::string factoryPresetList() {
    std::string list;
    for (size_t i = 0; i < kFactoryPresetNames.size(); ++i) {
        list += (i == 0 ? "" : ", ") + std::to_string(i) + " " + std::string(kFactoryPresetNames[i]);
    }
    return list;
}

uint32_t maxBlockFrames() {
    const auto kernel = std::make_unique<MirelExtensionDSPKernel>();
    return kernel->maxFramesToRender();
}

RenderOptions parseRenderOptions(std::span<const std::string> arguments) {
    RenderOptions options;
    if (std::any_of(arguments.begin(), arguments.end(), isHelp)) {
        options.showHelp = true;
        return options;
    }
    std::vector<std::string> positionals;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!argument.starts_with('-')) {
            positionals.push_back(argument);
        } else if (argument == "--align") {
            options.align = true;
        } else {
            const ApplyValue apply = argument.starts_with("--") ? valueOption(argument.substr(2)) : ApplyValue{};
            if (!apply) throw ToolError("unknown option '" + argument + "' (see --help)");
            if (i + 1 == arguments.size()) throw ToolError(argument + " needs a value");
            apply(options, arguments[++i]);
        }
    }
    setPaths(options, positionals);
    return options;
}

} // namespace mirel::tools
