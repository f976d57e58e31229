// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-render/InputFileSource.h"

#include "audiofile/Interleave.h"
#include "mirel-render/HostileSamples.h"

#include <algorithm>
#include <cstring>

namespace mirel::tools {

InputFileSource::InputFileSource(const std::filesystem::path& path, uint32_t maxChannels, bool countFirst)
    : mStream(path, maxChannels),
      mChannelCount(mStream.channelCount()),
      mWindow(AudioFileStream::kBlockFrames * mChannelCount) {
    if (!mStream.seekable()) {
        loadWhole();
    } else if (countFirst) {
        countToTheEnd();
        mStream.rewind();
        mAtEnd = false;
    }
}

AVAudioFormat InputFileSource::format() const noexcept { return {mStream.sampleRate(), uint32_t(mChannelCount)}; }

int64_t InputFileSource::frameCount() const noexcept {
    if (mCountedAll) return mFramesCounted;
    // Not at the end yet: the file goes on past the window.
    return std::max(mStream.announcedFrameCount(), mWindowStart + int64_t(mWindowFrames) + 1);
}

size_t InputFileSource::readCounted(float* interleaved, size_t frameCount) {
    const size_t frames = mStream.read(interleaved, frameCount);
    if (frames < frameCount) mAtEnd = true;
    if (!mCountedAll) {
        mFramesCounted += int64_t(frames);
        mHostileSampleCount += countHostileSamples(std::span<const float>(interleaved, frames * mChannelCount));
        mCountedAll = mAtEnd;
    }
    return frames;
}

void InputFileSource::countToTheEnd() {
    while (!mCountedAll) readCounted(mWindow.data(), AudioFileStream::kBlockFrames);
    mWindowFrames = 0;
}

void InputFileSource::loadWhole() {
    while (!mAtEnd) {
        if (mWindowFrames == mWindow.size() / mChannelCount) mWindow.resize(mWindow.size() * 2);
        fill(mWindowFrames);
    }
}

void InputFileSource::fill(size_t keptFrames) {
    const size_t room = mWindow.size() / mChannelCount - keptFrames;
    mWindowFrames = keptFrames + readCounted(mWindow.data() + keptFrames * mChannelCount, room);
}

void InputFileSource::prepare(int64_t start, uint32_t frameCount) {
    const int64_t windowEnd = mWindowStart + int64_t(mWindowFrames);
    if (start + int64_t(frameCount) <= windowEnd || mAtEnd) return;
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
