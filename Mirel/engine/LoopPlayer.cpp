// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "engine/LoopPlayer.h"

#include <algorithm>
#include <stdexcept>

namespace mirel::host {

LoopPlayer::LoopPlayer(tools::AudioData file) : mFile(std::move(file)) {
    if (mFile.channelCount() == 0 || mFile.channelCount() > kChannels || mFile.frameCount() == 0)
        throw std::runtime_error("the sound file needs one or two channels and at least one frame");
}

void LoopPlayer::read(float* const* output, uint32_t frames) noexcept {
    if (mRewind.exchange(false, std::memory_order_acq_rel)) mPosition = 0;
    const int64_t length = mFile.frameCount();
    uint32_t done = 0;
    while (done < frames) {
        const auto run = uint32_t(std::min<int64_t>(frames - done, length - mPosition));
        for (uint32_t channel = 0; channel < kChannels; ++channel) {
            const std::vector<float>& source = mFile.channels[std::min(channel, mFile.channelCount() - 1)];
            std::copy_n(source.begin() + mPosition, run, output[channel] + done);
        }
        done += run;
        mPosition = (mPosition + run) % length;
    }
}

} // namespace mirel::host
