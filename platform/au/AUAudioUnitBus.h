// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/// The format of a bus: 32-bit float samples, one buffer per channel.
struct AVAudioFormat {
    double sampleRate = 44100.0;
    uint32_t channelCount = 2;
    friend bool operator==(const AVAudioFormat&, const AVAudioFormat&) = default;
};

/// One input or output bus of an audio unit.
class AUAudioUnitBus {
public:
    explicit AUAudioUnitBus(AVAudioFormat format, uint32_t maximumChannelCount = 8)
        : mFormat(format), mMaximumChannelCount(maximumChannelCount) {}

    const AVAudioFormat& format() const { return mFormat; }
    /// Changes the format; refused (false) for a channel count of 0 or above the maximum, for
    /// a sample rate that is not positive, and while the owner's render resources are allocated.
    bool setFormat(const AVAudioFormat& format) {
        if (mLocked || format.channelCount == 0 || format.channelCount > mMaximumChannelCount ||
            !(format.sampleRate > 0.0)) {
            return false;
        }
        mFormat = format;
        return true;
    }
    uint32_t maximumChannelCount() const { return mMaximumChannelCount; }
    void setMaximumChannelCount(uint32_t count) { mMaximumChannelCount = count; }

    /// Set by the audio unit while render resources are allocated.
    void setFormatLocked(bool locked) { mLocked = locked; }

private:
    AVAudioFormat mFormat;
    uint32_t mMaximumChannelCount;
    bool mLocked = false;
};

enum class AUAudioUnitBusType { input = 1, output = 2 };

class AUAudioUnitBusArray {
public:
    AUAudioUnitBusArray(AUAudioUnitBusType type, std::vector<std::shared_ptr<AUAudioUnitBus>> buses)
        : mType(type), mBuses(std::move(buses)) {}
    AUAudioUnitBusType busType() const { return mType; }
    size_t count() const { return mBuses.size(); }
    AUAudioUnitBus& operator[](size_t index) const { return *mBuses.at(index); }

private:
    AUAudioUnitBusType mType;
    std::vector<std::shared_ptr<AUAudioUnitBus>> mBuses;
};
