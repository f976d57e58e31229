// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-synth OUTPUT [--seconds S]: writes our looping example sound.
#include "audiofile/AudioFileWriter.h"
#include "mirel-synth/ExamplePhrase.h"
#include "text/NumberText.h"
#include "audiofile/OutputFormat.h"
#include "files/TemporaryFile.h"
#include "files/ToolError.h"

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {
using mirel::tools::ToolError;

constexpr double kMinSeconds = 1.0;
constexpr double kMaxSeconds = 60.0;

const char* const kHelp =
    "Usage: mirel-synth OUTPUT [--seconds S]\n"
    "\n"
    "Writes Mirel's example sound: two bars of a synth phrase (pad, plucks, bass, kick and\n"
    "clicks), stereo, 44.1 kHz, 32-bit float, that loops seamlessly and is the same on every run.\n"
    "OUTPUT: .wav or .aif/.aiff.\n"
    "\n"
    "  --seconds S   length of the loop, 1 to 60 seconds (the tempo follows), default 4\n"
    "  --help        show this text\n";

struct SynthOptions {
    std::filesystem::path outputPath;
    double seconds = mirel::tools::kExampleDefaultSeconds;
};

double parseSeconds(const std::string& text) {
    const std::optional<double> seconds = mirel::tools::parseFiniteNumber(text);
    if (!seconds || *seconds < kMinSeconds || *seconds > kMaxSeconds) {
        throw ToolError("--seconds: '" + text + "' is not a number from 1 to 60");
    }
    return *seconds;
}

SynthOptions parseSynthOptions(const std::vector<std::string>& arguments) {
    SynthOptions options;
    std::vector<std::string> positionals;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--seconds" && i + 1 < arguments.size()) {
            options.seconds = parseSeconds(arguments[++i]);
        } else if (arguments[i] == "--seconds") {
            throw ToolError("--seconds needs a value");
        } else if (arguments[i].starts_with('-')) {
            throw ToolError("unknown option '" + arguments[i] + "' (see --help)");
        } else {
            positionals.push_back(arguments[i]);
        }
    }
    if (positionals.size() != 1) throw ToolError("expected one OUTPUT file (see --help)");
    options.outputPath = positionals[0];
    return options;
}

mirel::tools::OutputFormat floatFormatFor(const std::filesystem::path& path) {
    const auto format = mirel::tools::outputFormatForPath(path);
    if (!format || *format == mirel::tools::OutputFormat::flac24) {
        throw ToolError("cannot write '" + path.string() + "': use .wav, .aif or .aiff");
    }
    return *format;
}

void writeExample(const SynthOptions& options) {
    const mirel::tools::OutputFormat format = floatFormatFor(options.outputPath);
    const mirel::tools::AudioData audio = mirel::tools::makeExamplePhrase(options.seconds);
    mirel::tools::TemporaryFile temporary(options.outputPath);
    mirel::tools::AudioFileWriter writer(temporary.descriptor(), format, audio.channelCount(), audio.sampleRate);
    const std::array<const float*, 2> channels{audio.channels[0].data(), audio.channels[1].data()};
    writer.write(channels, size_t(audio.frameCount()));
    writer.finish();
    temporary.commit();
}
} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    try {
        writeExample(parseSynthOptions(arguments));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mirel-synth: %s\n", error.what());
        return 1;
    }
}
