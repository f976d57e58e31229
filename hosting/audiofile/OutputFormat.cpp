// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "audiofile/OutputFormat.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace mirel::tools {

namespace {
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
} // namespace

std::optional<OutputFormat> outputFormatForPath(const std::filesystem::path& path) {
    const std::string extension = lowercase(path.extension().string());
    if (extension == ".wav") return OutputFormat::wavFloat;
    if (extension == ".aif" || extension == ".aiff") return OutputFormat::aiffFloat;
    if (extension == ".flac") return OutputFormat::flac24;
    return std::nullopt;
}

int sndfileFormatCode(OutputFormat format) {
    switch (format) {
    case OutputFormat::wavFloat: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    case OutputFormat::aiffFloat: return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
    case OutputFormat::flac24: return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    }
    return 0;
}

} // namespace mirel::tools
