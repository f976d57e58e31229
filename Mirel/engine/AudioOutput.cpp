// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "engine/AudioOutput.h"

#include <RtAudio.h>

#include <algorithm>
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

/// RtAudio returns from a callback: go on, or end the stream at once.
constexpr int kContinueStream = 0;
constexpr int kAbortStream = 2;

/// The output whose stream this thread serves: RtAudio reports a stream's errors through a
/// plain function without a context, on the thread that met them (the device's thread while it
/// plays, which runs `renderEntry` before each write; the main thread while it starts one).
thread_local AudioOutput* tStreamOwner = nullptr;

class ScopedStreamOwner {
public:
    explicit ScopedStreamOwner(AudioOutput* owner) : mPrevious(tStreamOwner) { tStreamOwner = owner; }
    ~ScopedStreamOwner() { tStreamOwner = mPrevious; }
    ScopedStreamOwner(const ScopedStreamOwner&) = delete;
    ScopedStreamOwner& operator=(const ScopedStreamOwner&) = delete;

private:
    AudioOutput* mPrevious;
};

/// Whether a report means the stream cannot go on: every error, and a warning of a write that
/// failed for another reason than an underrun (RtAudio recovers from an underrun itself; a
/// server that went away or an unplugged card fails every write from then on).
bool endsStream(RtAudioError::Type type, const std::string& text) {
    if (type != RtAudioError::WARNING && type != RtAudioError::DEBUG_WARNING) return true;
    return text.find("write error") != std::string::npos && text.find("underrun") == std::string::npos;
}

void reportStreamError(RtAudioError::Type type, const std::string& text) {
    if (tStreamOwner != nullptr && endsStream(type, text)) tStreamOwner->noteFailure(text);
}

std::optional<unsigned> parseIndex(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return unsigned(std::stoul(text));
}

} // namespace

AudioOutput::AudioOutput(AudioOutputChoice choice) : mChoice(std::move(choice)) {}

AudioOutput::~AudioOutput() { close(); }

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
        clearFailure();
        mAudio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, rate, &mBlockFrames, renderEntry, this, &options,
                           reportStreamError);
        mFormat = {double(mAudio->getStreamSampleRate()), parameters.nChannels};
        mChannelPointers.assign(parameters.nChannels, nullptr);
        return std::nullopt;
    } catch (const RtAudioError& error) {
        return error.getMessage();
    }
}

std::optional<std::string> AudioOutput::start(RenderCallback render) {
    if (isRunning()) return std::nullopt;
    if (mFailing.load(std::memory_order_acquire)) close(); // a failed stream is opened afresh
    if (auto error = open()) return error;
    try {
        mRender = std::move(render);
        const ScopedStreamOwner owner(this);
        mAudio->startStream();
    } catch (const RtAudioError& error) {
        return error.getMessage();
    }
    if (auto failure = takeFailure()) {
        close();
        return failure;
    }
    return std::nullopt;
}

void AudioOutput::stop() {
    try {
        const ScopedStreamOwner owner(this);
        if (mAudio && mAudio->isStreamRunning()) mAudio->stopStream();
    } catch (const RtAudioError&) {
    }
}

void AudioOutput::close() {
    stop();
    try {
        const ScopedStreamOwner owner(this);
        if (mAudio && mAudio->isStreamOpen()) mAudio->closeStream();
    } catch (const RtAudioError&) {
    }
    mAudio.reset();
}

bool AudioOutput::isRunning() const { return mAudio && mAudio->isStreamRunning(); }

void AudioOutput::noteFailure(const std::string& text) noexcept {
    if (mFailing.exchange(true, std::memory_order_acq_rel)) return;
    const size_t length = std::min(text.size(), mFailureText.size() - 1);
    std::copy_n(text.begin(), length, mFailureText.begin());
    mFailureText[length] = '\0';
    mFailureReady.store(true, std::memory_order_release);
}

std::optional<std::string> AudioOutput::takeFailure() {
    if (!mFailureReady.exchange(false, std::memory_order_acq_rel)) return std::nullopt;
    return std::string(mFailureText.data());
}

void AudioOutput::clearFailure() {
    mFailureReady.store(false, std::memory_order_relaxed);
    mFailing.store(false, std::memory_order_relaxed);
}

int AudioOutput::renderEntry(void* output, void*, unsigned frames, double, unsigned, void* self) {
    auto& audio = *static_cast<AudioOutput*>(self);
    tStreamOwner = &audio;
    auto* samples = static_cast<float*>(output);
    if (audio.mFailing.load(std::memory_order_acquire)) {
        std::fill_n(samples, size_t(frames) * audio.mChannelPointers.size(), 0.0f);
        return kAbortStream;
    }
    for (size_t channel = 0; channel < audio.mChannelPointers.size(); ++channel)
        audio.mChannelPointers[channel] = samples + channel * frames;
    audio.mRender(audio.mChannelPointers.data(), unsigned(audio.mChannelPointers.size()), frames);
    return kContinueStream;
}

} // namespace mirel::host
