// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "RenderCommand.h"

#include "AudioFileReader.h"
#include "AudioFileWriter.h"
#include "HostRender.h"
#include "KernelConstants.h"
#include "ProgressBar.h"
#include "TemporaryFile.h"
#include "ToolError.h"

#include <cstdio>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace mirel::tools {

namespace {
/// Refuses an output that would overwrite the input (under any spelling or link) or that is a
/// directory.
void checkOutputPath(const RenderOptions& options) {
    std::error_code error;
    if (std::filesystem::is_directory(options.outputPath, error)) {
        throw ToolError("the output '" + options.outputPath.string() + "' is a directory");
    }
    if (std::filesystem::equivalent(options.inputPath, options.outputPath, error)) {
        throw ToolError("the output '" + options.outputPath.string() + "' is the input file");
    }
}

std::optional<ProgressBar> progressBarFor(const AudioData& input) {
    const bool longInput = double(input.frameCount()) >= kProgressMinSeconds * input.sampleRate;
    if (!longInput || !::isatty(STDERR_FILENO)) return std::nullopt;
    return ProgressBar(stderr);
}
} // namespace

void runRenderCommand(const RenderOptions& options) {
    checkOutputPath(options);
    const AudioData input = readAudioFile(options.inputPath, kMaxChannels);

    TemporaryFile temporary(options.outputPath);
    AudioFileWriter writer(temporary.descriptor(), options.outputFormat, input.channelCount(), input.sampleRate);
    std::optional<ProgressBar> progressBar = progressBarFor(input);
    const ProgressSink progress = [&progressBar](double fraction) {
        if (progressBar) progressBar->update(fraction);
    };
    renderLikeHost(
        input, options,
        [&writer](std::span<const float* const> channels, uint32_t frameCount) { writer.write(channels, frameCount); },
        progress);
    if (progressBar) progressBar->finish();
    writer.finish();
    temporary.commit();
}

} // namespace mirel::tools
