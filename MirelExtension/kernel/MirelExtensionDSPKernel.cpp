// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Kernel lifecycle and parameters. Everything here runs off the render thread, except
// `performPendingRequests`, which only the render thread (or a caller that knows no render call
// is in progress) runs.
#include "kernel/MirelExtensionDSPKernel.h"
#include "kernel/ModeValue.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace mirel {

namespace {
float decibelsToLinear(float dB) { return std::pow(10.0f, dB / 20.0f); }
} // namespace

void MirelExtensionDSPKernel::allocate(int channelCount, double sampleRate) {
    mSampleRate = sampleRate;
    mChannelCount = channelCount < kMaxKernelChannels ? channelCount : kMaxKernelChannels;

    if (mFFTSetup == nullptr) mFFTSetup = &RealFFT::shared();
    if (!mWindow) {
        forEachBuffer(*this, [](auto& buffer, size_t length) {
            buffer = allocateAligned<typename std::remove_reference_t<decltype(buffer)>::element_type>(length);
        });
    }
    fillWindow();

    for (int c = 0; c < mChannelCount; ++c) {
        if (!mChannels[c]) {
            auto state = std::make_unique<ChannelState>();
            // Left uninitialised here: the reset below zeroes them (writing 2 MB once, not twice).
            state->delay.allocate();
            mChannels[c] = std::move(state);
        }
    }

    // No render call is in progress: do the reset now; it covers every recorded request.
    mPendingRequests.store(0, std::memory_order_relaxed);
    clearHistory();

    snapSmoothers();

    bool anyCurve = false;
    for (int s = 0; s < mCurveBuffers.slotCount(); ++s) anyCurve |= mCurveBuffers.slot(s).count != 0;
    if (!anyCurve) publishCurve(kDefaultCurve);
    mCurveBuffers.acquire();
    updateBinDelays();

    mInitialized = true;
}

void MirelExtensionDSPKernel::snapSmoothers() noexcept {
    mSmoothedInputGain = mInputGainLinear.load();
    mSmoothedOutputGain = mOutputGainLinear.load();
    mSmoothedDryWet = mDryWet.load();
    mBypassShare = mBypassed ? 1.0f : 0.0f;
}

void MirelExtensionDSPKernel::fillWindow() noexcept {
    // Periodic Hann window: w[n] = 0.5 (1 - cos(2 pi n / N)), w[0] = 0, peak 1 at n = N/2.
    for (int n = 0; n < kFrameSize; ++n) {
        mWindow[n] = static_cast<float>(0.5 * (1.0 - std::cos(2.0 * M_PI * n / kFrameSize)));
    }
}

void MirelExtensionDSPKernel::reset() {
    if (mInitialized) {
        mPendingRequests.fetch_or(kResetRequest, std::memory_order_release);
    } else {
        clearHistory();
    }
}

void MirelExtensionDSPKernel::exitMode(int32_t oldMode) {
    if (oldMode == int32_t(SpectralMode::freeze)) {
        mPendingRequests.fetch_or(kExitFreezeRequest, std::memory_order_release);
    } else if (oldMode == int32_t(SpectralMode::scatter)) {
        mPendingRequests.fetch_or(kExitScatterRequest, std::memory_order_release);
    }
}

void MirelExtensionDSPKernel::performPendingRequests() noexcept {
    if (mPendingRequests.load(std::memory_order_relaxed) == 0) return;
    const uint32_t requests = mPendingRequests.exchange(0, std::memory_order_acquire);
    // Mode exits first: a reset clears the same state and more, so the order does not matter
    // for the result, but it mirrors the order in which the requests were made in practice.
    clearModeState(requests);
    if (requests & kResetRequest) clearHistory();
}

void MirelExtensionDSPKernel::clearModeState(uint32_t requests) noexcept {
    for (int c = 0; c < mChannelCount; ++c) {
        ChannelState* ch = mChannels[c].get();
        if (ch == nullptr) continue;
        if (requests & kExitFreezeRequest) ch->freeze.release();
        if (requests & kExitScatterRequest) ch->scatter.restart();
    }
}

void MirelExtensionDSPKernel::clearHistory() noexcept {
    for (int c = 0; c < mChannelCount; ++c) {
        ChannelState* ch = mChannels[c].get();
        if (ch == nullptr) continue;
        ch->rings.clear();
        ch->dryDelay.clear();
        ch->feedbackMag.fill(0.0f);
        ch->delay.clear();
        ch->freeze.release();
        ch->scatter.restart();
        ch->classifier.clear();
    }
    mLFO.reset();
}

void MirelExtensionDSPKernel::deallocate() {
    mFFTSetup = nullptr;
    for (auto& channel : mChannels) channel.reset();
    forEachBuffer(*this, [](auto& buffer, size_t) { buffer.reset(); });
    mInitialized = false;
}

size_t MirelExtensionDSPKernel::memoryBytes() const noexcept {
    size_t bytes = sizeof(*this);
    forEachBuffer(*this, [&bytes](const auto& buffer, size_t length) {
        if (buffer) bytes += length * sizeof(buffer[0]);
    });
    for (const auto& channel : mChannels) {
        if (channel) bytes += sizeof(ChannelState) + channel->delay.bytes();
    }
    return bytes;
}

void MirelExtensionDSPKernel::setParameter(int64_t address, float value) {
    switch (static_cast<ParameterAddress>(address)) {
    case ParameterAddress::inputGain:
        mInputGainDB = value;
        mInputGainLinear = decibelsToLinear(value);
        break;
    case ParameterAddress::outputGain:
        mOutputGainDB = value;
        mOutputGainLinear = decibelsToLinear(value);
        break;
    case ParameterAddress::dryWet: mDryWet = shareOfPercent(value); break;
    case ParameterAddress::feedback: mFeedback = shareOfPercent(value); break;
    case ParameterAddress::lfoRate: mLFORate = value; break;
    case ParameterAddress::lfoDepth: mLFODepth = shareOfPercent(value); break;
    case ParameterAddress::tempoSync: mTempoSync = switchIsOn(value); break;
    case ParameterAddress::scatterSpeed: mScatterSpeed = shareOfPercent(value); break;
    case ParameterAddress::mode: {
        if (!std::isfinite(value)) break; // no mode to round to: keep the current one
        const int32_t next = roundedModeValue(value);
        const int32_t old = mMode.exchange(next);
        if (old != next) exitMode(old);
        break;
    }
    case ParameterAddress::sourceSensitivity: mSourceSensitivity = shareOfPercent(value); break;
    default: break;
    }
}

void MirelExtensionDSPKernel::setParameterOnRenderThread(int64_t address, float value) {
    setParameter(address, value);
    if (address == int64_t(ParameterAddress::mode)) performPendingRequests();
}

float MirelExtensionDSPKernel::getParameter(int64_t address) const {
    switch (static_cast<ParameterAddress>(address)) {
    case ParameterAddress::inputGain: return mInputGainDB;
    case ParameterAddress::outputGain: return mOutputGainDB;
    case ParameterAddress::dryWet: return percentOfShare(mDryWet);
    case ParameterAddress::feedback: return percentOfShare(mFeedback);
    case ParameterAddress::lfoRate: return mLFORate;
    case ParameterAddress::lfoDepth: return percentOfShare(mLFODepth);
    case ParameterAddress::tempoSync: return switchValue(mTempoSync);
    case ParameterAddress::scatterSpeed: return percentOfShare(mScatterSpeed);
    case ParameterAddress::mode: return static_cast<float>(mMode.load());
    case ParameterAddress::sourceSensitivity: return percentOfShare(mSourceSensitivity);
    default: return 0.0f;
    }
}

void MirelExtensionDSPKernel::setHostTempo(double beatsPerMinute) noexcept {
    if (!std::isfinite(beatsPerMinute)) return;
    mHostTempo = std::clamp(beatsPerMinute, kHostTempoRange.lowest, kHostTempoRange.highest);
}

std::optional<std::vector<float>> MirelExtensionDSPKernel::takeClassificationSnapshot() {
    const ClassificationSnapshot* ratings = takeNewClassificationSnapshot();
    if (ratings == nullptr) return std::nullopt;
    return std::vector<float>(ratings->begin(), ratings->end());
}

} // namespace mirel
