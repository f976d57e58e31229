// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-render/HelpText.h"

#include "mirel-render/CurveText.h"
#include "text/NumberText.h"
#include "plugin/ParameterDescription.h"
#include "mirel-render/ParameterText.h"
#include "mirel-render/RenderOptions.h"

#include <string_view>
#include <variant>

namespace mirel::tools {

namespace {
constexpr size_t kOptionColumn = 30;
constexpr size_t kLineWidth = 96;

/// The option, then its description from `kOptionColumn` on, wrapped at `kLineWidth`.
std::string optionLine(const std::string& option, std::string_view description) {
    std::string text = "  " + option;
    if (text.size() < kOptionColumn) {
        text.append(kOptionColumn - text.size(), ' ');
    } else {
        text += "\n" + std::string(kOptionColumn, ' ');
    }
    size_t column = kOptionColumn;
    while (!description.empty()) {
        const size_t end = description.find(' ');
        const std::string_view word = description.substr(0, end);
        if (column > kOptionColumn && column + 1 + word.size() > kLineWidth) {
            text += "\n" + std::string(kOptionColumn, ' ');
            column = kOptionColumn;
        } else if (column > kOptionColumn) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        description.remove_prefix(end == std::string_view::npos ? description.size() : end + 1);
    }
    return text + "\n";
}

std::string parameterLine(const ParameterSpec& parameter) {
    return optionLine("--" + parameter.identifier + " VALUE",
                      parameter.name + ": " + rangeText(parameter) + ", default " + formatNumber(parameter.defaultValue));
}

std::string parameterSection() {
    std::string text;
    for (const NodeSpec& node : parameterSpecs().children) {
        if (const auto* group = std::get_if<ParameterGroupSpec>(&node)) {
            text += " " + group->name + "\n";
            for (const NodeSpec& child : group->children) {
                if (const auto* parameter = std::get_if<ParameterSpec>(&child)) text += parameterLine(*parameter);
            }
        } else {
            text += parameterLine(std::get<ParameterSpec>(node));
        }
    }
    return text;
}
} // namespace

std::string renderHelpText() {
    const std::string maxBlock = std::to_string(maxBlockFrames());
    return "Usage: mirel-render INPUT OUTPUT [options]\n"
           "\n"
           "Renders a sound file through the Mirel spectral delay the way a host plays it, in\n"
           "render calls of --block frames, and writes the result at the input's sample rate.\n"
           "INPUT: WAV, AIFF or FLAC, mono or stereo. OUTPUT: the format follows its extension:\n"
           "  .wav         WAV, 32-bit float\n"
           "  .aif, .aiff  AIFF, 32-bit float\n"
           "  .flac        FLAC, 24-bit integer (FLAC holds no float samples; samples beyond full\n"
           "               scale are clipped)\n"
           "OUTPUT is replaced only when the render has succeeded.\n"
           "\n"
           "Effect parameters, in the units the plug-in shows; each applies from the first sample:\n" +
           parameterSection() +
           "\n"
           "Delay curve:\n" +
           optionLine("--curve F:D,F:D,...",
                      "frequency (Hz) : delay (ms) pairs, 1 to " + std::to_string(kMaxCurvePoints) +
                          ", in the order given; delays 0 to " + formatNumber(kCurveDelayCeilingMs) +
                          " ms; one pair gives the same delay at every frequency") +
           optionLine("", "default " + formatCurve(kDefaultCurve)) +
           "\n"
           "Presets and saved state (applied in this order: --state, --preset, the parameters, --curve):\n" +
           optionLine("--state FILE", "restore a full state (every parameter and the curve) saved by --save-state; "
                                      "a file that is missing or malformed stops the run") +
           optionLine("--preset NAME|N", "a factory preset, by name in any letter case or by number; it sets "
                                         "only the delay curve:") +
           optionLine("", factoryPresetList()) +
           optionLine("--save-state FILE", "write the full state once every option is applied, as JSON (see the "
                                           "README); like OUTPUT it is written only when the render succeeds, so "
                                           "INPUT and OUTPUT are needed too") +
           "\n"
           "Rendering:\n" +
           optionLine("--tempo BPM", "host tempo, above 0 (used by --tempoSync 1); without it the "
                                     "host reports none and the effect assumes 120") +
           optionLine("--tail SECONDS", "silence rendered after the input so echoes ring out, 0 to " +
                                            formatNumber(kMaxTailSeconds) + ", default " +
                                            formatNumber(kTailTimeSeconds)) +
           optionLine("--align", "drop the first " + std::to_string(kLatencySamples) +
                                     " output samples (the effect's latency), as a host that compensates "
                                     "it does; the output keeps its length (input + tail)") +
           optionLine("--block N", "frames per render call, 1 to " + maxBlock + ", default 512") +
           optionLine("--help", "show this text");
}

} // namespace mirel::tools
