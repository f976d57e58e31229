// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The audio output device, through RtAudio: JACK when a JACK server runs, else PulseAudio when
// its server is reachable, else ALSA, unless the user names the system (`--audio-api`) or the
// device (`--device`, by number or by name).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RtAudio;

namespace mirel::host {

struct AudioOutputChoice {
    std::string api;    ///< "jack", "pulse" or "alsa"; empty: the first that works
    std::string device; ///< number or name; empty: the system's default output
};

/// What the running output plays at.
struct HardwareFormat {
    double sampleRate = 0.0;
    unsigned channels = 0;
};

class AudioOutput {
public:
    /// Called on the real-time thread with one buffer per output channel.
    using RenderCallback = std::function<void(float* const* channels, unsigned channelCount, unsigned frames)>;

    static constexpr unsigned kPreferredBlockFrames = 512;
    static constexpr unsigned kLargestChannelCount = 2;
    static constexpr unsigned kFallbackSampleRate = 44100;
    static constexpr const char* kClientName = "Mirel";

    explicit AudioOutput(AudioOutputChoice choice);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Opens the device (once). Returns an error's description, or nothing when it is open.
    std::optional<std::string> open();
    /// Opens the device if needed and starts calling `render`. Returns an error's description,
    /// or nothing when it runs.
    std::optional<std::string> start(RenderCallback render);
    void stop();
    bool isRunning() const;
    HardwareFormat format() const { return mFormat; }
    /// The longest block the device asks for.
    unsigned blockFrames() const { return mBlockFrames; }
    std::string apiName() const;

    /// One line per output device of the chosen system, for `--list-devices`.
    std::vector<std::string> describeDevices();

private:
    static int renderEntry(void* output, void* input, unsigned frames, double time, unsigned status, void* self);
    std::optional<unsigned> chosenDevice(std::string& error);

    AudioOutputChoice mChoice;
    std::unique_ptr<RtAudio> mAudio;
    RenderCallback mRender;
    HardwareFormat mFormat;
    unsigned mBlockFrames = kPreferredBlockFrames;
    std::vector<float*> mChannelPointers;
};

} // namespace mirel::host
