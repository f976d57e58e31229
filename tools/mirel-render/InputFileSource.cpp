// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "InputFileSource.h"

#include "Deinterleave.h"
#include "HostileSamples.h"

#include <algorithm>
#include <cstring>

namespace mirel::tools {

InputFileSource::InputFileSource(const std::filesystem::path& path, uint32_t maxChannels)
    : mStream(path, maxChannels),
      mChannelCount(mStream.channelCount()),
      mWindow(AudioFileStream::kBlockFrames * mChannelCount) {
    if (mStream.seekable()) {
        scanToTheEnd();
        mStream.rewind();
    } else {
        loadWhole();
    }
}

AVAudioFormat InputFileSource::format() const noexcept { return {mStream.sampleRate(), uint32_t(mChannelCount)}; }

void InputFileSource::scanToTheEnd() {
    while (const size_t frames = mStream.read(mWindow.data(), AudioFileStream::kBlockFrames)) {
        mFrameCount += int64_t(frames);
        mHostileSampleCount += countHostileSamples(std::span<const float>(mWindow.data(), frames * mChannelCount));
    }
}

void InputFileSource::loadWhole() {
    while (fill(mWindowFrames) > 0) {
        if (mWindowFrames == mWindow.size() / mChannelCount) mWindow.resize(mWindow.size() * 2);
    }
    mFrameCount = int64_t(mWindowFrames);
    mHostileSampleCount = countHostileSamples(std::span<const float>(mWindow.data(), mWindowFrames * mChannelCount));
}

size_t InputFileSource::fill(size_t keptFrames) {
    const size_t room = mWindow.size() / mChannelCount - keptFrames;
    mWindowFrames = keptFrames + mStream.read(mWindow.data() + keptFrames * mChannelCount, room);
    return mWindowFrames - keptFrames;
}

void InputFileSource::prepare(int64_t start, uint32_t frameCount) {
    const int64_t windowEnd = mWindowStart + int64_t(mWindowFrames);
    const int64_t needed = std::min(start + int64_t(frameCount), mFrameCount);
    if (needed <= windowEnd) return;
    // Calls come in order, so the window's frames before `start` are done with: move the rest to
    // its front and read on behind them.
    const auto kept = size_t(std::max<int64_t>(windowEnd - start, 0));
    std::memmove(mWindow.data(), mWindow.data() + (mWindowFrames - kept) * mChannelCount,
                 kept * mChannelCount * sizeof(float));
    mWindowStart = windowEnd - int64_t(kept);
    fill(kept);
}

void InputFileSource::copy(int64_t start, std::span<float* const> channels, uint32_t frameCount) const noexcept {
    const std::span<float* const> filled = channels.first(std::min(channels.size(), mChannelCount));
    const int64_t offset = start - mWindowStart;
    const auto available = offset < 0 ? 0 : size_t(std::clamp<int64_t>(int64_t(mWindowFrames) - offset, 0, frameCount));
    if (available > 0) deinterleave(mWindow.data() + size_t(offset) * mChannelCount, mChannelCount, filled, available);
    for (float* channel : filled) std::fill(channel + available, channel + frameCount, 0.0f);
}

} // namespace mirel::tools
