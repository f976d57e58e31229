// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "engine/AudioOutput.h"

#include <RtAudio.h>

#include <cstdlib>
#include <filesystem>

namespace mirel::host {

namespace {

bool pulseServerReachable() {
    if (std::getenv("PULSE_SERVER") != nullptr) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native");
}

bool hasDevices(RtAudio::Api api) {
    try {
        RtAudio probe(api);
        probe.showWarnings(false);
        return probe.getDeviceCount() > 0;
    } catch (const RtAudioError&) {
        return false;
    }
}

RtAudio::Api chooseApi(const std::string& name) {
    if (!name.empty()) return RtAudio::getCompiledApiByName(name);
    if (hasDevices(RtAudio::UNIX_JACK)) return RtAudio::UNIX_JACK;
    if (pulseServerReachable() && hasDevices(RtAudio::LINUX_PULSE)) return RtAudio::LINUX_PULSE;
    return RtAudio::LINUX_ALSA;
}

std::optional<unsigned> parseIndex(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return unsigned(std::stoul(text));
}

} // namespace

AudioOutput::AudioOutput(AudioOutputChoice choice) : mChoice(std::move(choice)) {}

AudioOutput::~AudioOutput() {
    stop();
    if (mAudio && mAudio->isStreamOpen()) mAudio->closeStream();
}

std::string AudioOutput::apiName() const {
    return mAudio ? RtAudio::getApiName(mAudio->getCurrentApi()) : std::string();
}

std::vector<std::string> AudioOutput::describeDevices() {
    std::vector<std::string> lines;
    RtAudio audio(chooseApi(mChoice.api));
    audio.showWarnings(false);
    lines.push_back("Audio system: " + RtAudio::getApiDisplayName(audio.getCurrentApi()));
    const unsigned count = audio.getDeviceCount();
    for (unsigned device = 0; device < count; ++device) {
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(device);
        if (!info.probed || info.outputChannels == 0) continue;
        lines.push_back(std::to_string(device) + ": " + info.name + " (" + std::to_string(info.outputChannels) +
                        " outputs, " + std::to_string(info.preferredSampleRate) + " Hz" +
                        (info.isDefaultOutput ? ", default" : "") + ")");
    }
    if (lines.size() == 1) lines.push_back("no output devices");
    return lines;
}

std::optional<unsigned> AudioOutput::chosenDevice(std::string& error) {
    const unsigned count = mAudio->getDeviceCount();
    if (count == 0) {
        error = "no audio output device";
        return std::nullopt;
    }
    if (mChoice.device.empty()) return mAudio->getDefaultOutputDevice();
    if (const auto index = parseIndex(mChoice.device); index && *index < count) return *index;
    for (unsigned device = 0; device < count; ++device)
        if (mAudio->getDeviceInfo(device).name == mChoice.device) return device;
    error = "no audio output device \"" + mChoice.device + "\"";
    return std::nullopt;
}

std::optional<std::string> AudioOutput::open() {
    try {
        if (!mAudio) {
            mAudio = std::make_unique<RtAudio>(chooseApi(mChoice.api));
            mAudio->showWarnings(false);
        }
        if (mAudio->isStreamOpen()) return std::nullopt;
        std::string error;
        const auto device = chosenDevice(error);
        if (!device) return error;
        const RtAudio::DeviceInfo info = mAudio->getDeviceInfo(*device);
        if (info.outputChannels == 0) return "the audio device \"" + info.name + "\" has no outputs";
        RtAudio::StreamParameters parameters;
        parameters.deviceId = *device;
        parameters.nChannels = std::min(info.outputChannels, kLargestChannelCount);
        RtAudio::StreamOptions options;
        options.flags = RTAUDIO_NONINTERLEAVED;
        options.streamName = kClientName;
        const unsigned rate = info.preferredSampleRate != 0 ? info.preferredSampleRate : kFallbackSampleRate;
        mBlockFrames = kPreferredBlockFrames;
        mAudio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, rate, &mBlockFrames, renderEntry, this, &options);
        mFormat = {double(mAudio->getStreamSampleRate()), parameters.nChannels};
        mChannelPointers.assign(parameters.nChannels, nullptr);
        return std::nullopt;
    } catch (const RtAudioError& error) {
        return error.getMessage();
    }
}

std::optional<std::string> AudioOutput::start(RenderCallback render) {
    if (isRunning()) return std::nullopt;
    if (auto error = open()) return error;
    try {
        mRender = std::move(render);
        mAudio->startStream();
        return std::nullopt;
    } catch (const RtAudioError& error) {
        return error.getMessage();
    }
}

void AudioOutput::stop() {
    try {
        if (mAudio && mAudio->isStreamRunning()) mAudio->stopStream();
    } catch (const RtAudioError&) {
    }
}

bool AudioOutput::isRunning() const { return mAudio && mAudio->isStreamRunning(); }

int AudioOutput::renderEntry(void* output, void*, unsigned frames, double, unsigned, void* self) {
    auto& audio = *static_cast<AudioOutput*>(self);
    auto* samples = static_cast<float*>(output);
    for (size_t channel = 0; channel < audio.mChannelPointers.size(); ++channel)
        audio.mChannelPointers[channel] = samples + channel * frames;
    audio.mRender(audio.mChannelPointers.data(), unsigned(audio.mChannelPointers.size()), frames);
    return 0;
}

} // namespace mirel::host
