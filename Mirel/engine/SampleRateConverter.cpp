// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "engine/SampleRateConverter.h"

#include <stdexcept>
#include <string>

namespace mirel::host {

SampleRateConverter::SampleRateConverter(double sourceRate, double targetRate, uint32_t largestTargetBlock,
                                         Source source)
    : mRatio(targetRate / sourceRate), mSource(std::move(source)), mPending(kSourceBlockFrames * kChannels),
      mConverted(size_t(largestTargetBlock) * kChannels) {
    int error = 0;
    mState = src_new(SRC_SINC_MEDIUM_QUALITY, int(kChannels), &error);
    if (mState == nullptr) throw std::runtime_error(std::string("cannot convert sample rates: ") + src_strerror(error));
    for (auto& channel : mSourceChannels) channel.resize(kSourceBlockFrames);
}

SampleRateConverter::~SampleRateConverter() { src_delete(mState); }

void SampleRateConverter::reset() noexcept {
    src_reset(mState);
    mPendingFrames = 0;
    mPendingOffset = 0;
}

void SampleRateConverter::refill() noexcept {
    float* const channels[kChannels] = {mSourceChannels[0].data(), mSourceChannels[1].data()};
    mSource(channels, kSourceBlockFrames);
    for (uint32_t frame = 0; frame < kSourceBlockFrames; ++frame)
        for (uint32_t channel = 0; channel < kChannels; ++channel)
            mPending[frame * kChannels + channel] = mSourceChannels[channel][frame];
    mPendingOffset = 0;
    mPendingFrames = kSourceBlockFrames;
}

void SampleRateConverter::render(float* const* output, uint32_t frames) noexcept {
    frames = std::min<uint32_t>(frames, uint32_t(mConverted.size() / kChannels));
    uint32_t filled = 0;
    while (filled < frames) {
        if (mPendingFrames == 0) refill();
        SRC_DATA data{};
        data.data_in = mPending.data() + size_t(mPendingOffset) * kChannels;
        data.input_frames = long(mPendingFrames);
        data.data_out = mConverted.data() + size_t(filled) * kChannels;
        data.output_frames = long(frames - filled);
        data.src_ratio = mRatio;
        if (src_process(mState, &data) != 0) break;
        mPendingOffset += uint32_t(data.input_frames_used);
        mPendingFrames -= uint32_t(data.input_frames_used);
        filled += uint32_t(data.output_frames_gen);
    }
    for (uint32_t frame = 0; frame < frames; ++frame)
        for (uint32_t channel = 0; channel < kChannels; ++channel)
            output[channel][frame] = frame < filled ? mConverted[frame * kChannels + channel] : 0.0f;
}

} // namespace mirel::host
