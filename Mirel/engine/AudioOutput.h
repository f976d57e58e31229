// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The audio output device, through RtAudio: JACK when a JACK server runs, else PulseAudio when
// its server is reachable, else ALSA, unless the user names the system (`--audio-api`) or the
// device (`--device`, by number or by name). A device that goes away while it plays (its sound
// server ended, the card unplugged) stops the stream and leaves its reason for `takeFailure`.

#include <array>
#include <atomic>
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
    /// Called on the render thread with one buffer per output channel.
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
    /// Stops and closes the device: the next `start` opens it afresh.
    void close();
    bool isRunning() const;
    /// Main thread: why the device stopped playing on its own, once; nothing while it is well.
    std::optional<std::string> takeFailure();
    /// The device's thread (or the main thread while it starts the stream): keeps the first
    /// reason the stream cannot go on; the stream ends at its next block.
    void noteFailure(const std::string& text) noexcept;
    HardwareFormat format() const { return mFormat; }
    /// The longest block the device asks for.
    unsigned blockFrames() const { return mBlockFrames; }
    std::string apiName() const;

    /// One line per output device of the chosen system, for `--list-devices`.
    std::vector<std::string> describeDevices();

private:
    /// The longest reason kept, in bytes: the device's thread keeps it without allocating.
    static constexpr size_t kFailureTextBytes = 256;

    static int renderEntry(void* output, void* input, unsigned frames, double time, unsigned status, void* self);
    std::optional<unsigned> chosenDevice(std::string& error);
    void clearFailure();

    AudioOutputChoice mChoice;
    std::unique_ptr<RtAudio> mAudio;
    RenderCallback mRender;
    HardwareFormat mFormat;
    unsigned mBlockFrames = kPreferredBlockFrames;
    std::vector<float*> mChannelPointers;
    /// Set by the first failure; the stream is ended at its next block.
    std::atomic<bool> mFailing{false};
    /// Set once `mFailureText` holds the reason; cleared when it is taken.
    std::atomic<bool> mFailureReady{false};
    std::array<char, kFailureTextBytes> mFailureText{};
};

} // namespace mirel::host
