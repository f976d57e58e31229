// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-render/RenderCommand.h"

#include "audiofile/AudioFileWriter.h"
#include "mirel-render/EffectSession.h"
#include "plugin/FullStateFile.h"
#include "mirel-render/HostileSamples.h"
#include "mirel-render/HostRender.h"
#include "mirel-render/InputFileSource.h"
#include "kernel/KernelConstants.h"
#include "mirel-render/ProgressBar.h"
#include "mirel-render/StateFile.h"
#include "files/TemporaryFile.h"
#include "files/ToolError.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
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

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    // Not both there yet (the output is usually new): compare where the names lead.
    std::error_code errorA;
    std::error_code errorB;
    const auto canonicalA = std::filesystem::weakly_canonical(std::filesystem::absolute(a), errorA);
    const auto canonicalB = std::filesystem::weakly_canonical(std::filesystem::absolute(b), errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

/// Refuses a state file to save that would overwrite the input or the output, or that is a
/// directory.
void checkSaveStatePath(const RenderOptions& options) {
    if (!options.saveStatePath) return;
    const std::filesystem::path& path = *options.saveStatePath;
    const std::string shown = "--save-state: '" + path.string() + "'";
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw ToolError(shown + " is a directory");
    if (sameFile(path, options.inputPath)) throw ToolError(shown + " is the input file");
    if (sameFile(path, options.outputPath)) throw ToolError(shown + " is the output file");
}

std::optional<PropertyList> restoredState(const RenderOptions& options) {
    if (!options.statePath) return std::nullopt;
    return readStateFile(*options.statePath);
}

/// Writes the effect's full state into `file`, which is committed once the render has succeeded.
void writeState(const TemporaryFile& file, const MirelExtensionAudioUnit& effect) {
    std::string text;
    try {
        text = fullStateToJSON(effect.fullState());
    } catch (const std::runtime_error& error) {
        throw ToolError("--save-state: " + std::string(error.what()));
    }
    writeText(file, text);
}

std::optional<ProgressBar> progressBarFor(const RenderSource& input) {
    const bool longInput = double(input.frameCount()) >= kProgressMinSeconds * input.format().sampleRate;
    if (!longInput || !::isatty(STDERR_FILENO)) return std::nullopt;
    return ProgressBar(stderr);
}

/// The warning about the input's hostile samples, when it holds any.
void printHostileSampleWarning(const InputFileSource& input, const std::filesystem::path& path) {
    if (const auto warning = hostileSampleWarning(input.hostileSampleCount(), path)) {
        std::fprintf(stderr, "%s\n", warning->c_str());
    }
}

/// The warning when the render stopped before the whole input was read: the rest is read to
/// complete the count. An input that cannot be read gives none (its error says why).
void warnAfterFailure(InputFileSource& input, const std::filesystem::path& path) noexcept {
    try {
        input.countToTheEnd();
        printHostileSampleWarning(input, path);
    } catch (const std::exception&) {
    }
}

/// Sets up the effect, renders `input` into a temporary file beside the output and puts that in
/// the output's place; the state to save goes the same way. `counted` is called once the whole
/// input is read, before the files are committed.
void renderInput(InputFileSource& input, const RenderOptions& options, const std::optional<PropertyList>& state,
                 const std::function<void()>& counted) {
    const AVAudioFormat format = input.format();
    const std::shared_ptr<MirelExtensionAudioUnit> effect = prepareEffect(format, options, state ? &*state : nullptr);
    std::optional<TemporaryFile> stateFile;
    if (options.saveStatePath) writeState(stateFile.emplace(*options.saveStatePath), *effect);

    TemporaryFile temporary(options.outputPath);
    AudioFileWriter writer(temporary.descriptor(), options.outputFormat, format.channelCount, format.sampleRate);
    std::optional<ProgressBar> progressBar = progressBarFor(input);
    const ProgressSink progress = [&progressBar](double fraction) {
        if (progressBar) progressBar->update(fraction);
    };
    renderThroughEffect(
        *effect, input, options,
        [&writer](std::span<const float* const> channels, uint32_t frameCount) { writer.write(channels, frameCount); },
        progress);
    if (progressBar) progressBar->finish();
    counted();
    writer.finish();
    temporary.commit();
    if (stateFile) stateFile->commit();
}
} // namespace

void runRenderCommand(const RenderOptions& options) {
    checkOutputPath(options);
    checkSaveStatePath(options);
    const std::optional<PropertyList> state = restoredState(options);
    // The warning about hostile samples comes before any other message. On a terminal it comes
    // before the progress bar too, so the input is read through first; elsewhere the render
    // counts them as it reads the input, and the warning follows it.
    InputFileSource input(options.inputPath, kMaxKernelChannels, ::isatty(STDERR_FILENO) != 0);
    bool warned = false;
    const auto warnOnce = [&] {
        if (!warned) printHostileSampleWarning(input, options.inputPath);
        warned = true;
    };
    if (input.countedAll()) warnOnce();
    try {
        renderInput(input, options, state, warnOnce);
    } catch (...) {
        if (!warned) warnAfterFailure(input, options.inputPath);
        throw;
    }
}

} // namespace mirel::tools
