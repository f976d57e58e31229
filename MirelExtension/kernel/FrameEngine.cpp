// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The render loop and the frame engine. Render thread only: nothing here allocates, frees,
// locks, waits or does I/O.
#include "MirelExtensionDSPKernel.h"

#include "DenormalGuard.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>

namespace mirel {

namespace {
constexpr float kSmoothingCoefficient = 0.001f;
constexpr float kBypassFadeStep = 1.0f / kBypassFadeSamples;
constexpr float kOverlapAddGain = 2.0f / 3.0f; // 1 / sum of the four overlapping squared windows
constexpr float kInverseScale = 1.0f / kFrameSize;

/// Copies input to output sample by sample, every channel's input read before any output is
/// written, so that any aliasing of the host's buffers works.
void copyThrough(std::span<const float* const> in, std::span<float* const> out, uint32_t frames) {
    const size_t channels = std::min<size_t>(in.size(), kMaxChannels);
    std::array<float, kMaxChannels> x{};
    for (uint32_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < channels; ++c) x[c] = in[c][i];
        for (size_t c = 0; c < channels; ++c) out[c][i] = x[c];
    }
}

/// The sample the wet path hears: the gained input, or silence for a sample that is not finite
/// or absurdly large, which would otherwise live on in the rings and, through feedback, in every
/// later frame.
float wetInput(float gained) noexcept { return std::fabs(gained) <= kLargestWetInput ? gained : 0.0f; }

float stepTowards(float value, float target, float step) noexcept {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}
} // namespace

inline float MirelExtensionDSPKernel::mixSample(float delayedDry, float wet, float outGain, float wetShare,
                                                float bypassShare) noexcept {
    if (bypassShare >= 1.0f) return delayedDry;
    const float mixed = outGain * (delayedDry * (1.0f - wetShare) + wet * wetShare);
    if (bypassShare <= 0.0f) return mixed;
    return mixed + bypassShare * (delayedDry - mixed);
}

inline float MirelExtensionDSPKernel::exchangeSample(int channel, float s) noexcept {
    FrameRings& rings = mChannels[channel]->rings;
    if (rings.push(s)) processFrame(channel);
    return rings.pull();
}

void MirelExtensionDSPKernel::process(std::span<const float* const> inputBuffers,
                                      std::span<float* const> outputBuffers,
                                      uint32_t frameCount) noexcept {
    assert(inputBuffers.size() == outputBuffers.size());
    if (!mInitialized) {
        copyThrough(inputBuffers, outputBuffers, frameCount);
        return;
    }
    const DenormalGuard denormals;
    performPendingRequests();
    if (mCurveBuffers.acquire()) updateBinDelays();

    const float lfoStepPerSample = lfoStep(effectiveLFORate());
    const int channels = std::min<int>(static_cast<int>(inputBuffers.size()), mChannelCount);
    if (channels == 0) return;

    // The smoothers live in locals for the loop: only this thread and `allocate` write them.
    float inGain = mSmoothedInputGain;
    float outGain = mSmoothedOutputGain;
    float wetShare = mSmoothedDryWet;
    float bypassShare = mBypassShare;
    const float bypassTarget = mBypassed ? 1.0f : 0.0f;
    std::array<float, kMaxChannels> x{};
    for (uint32_t i = 0; i < frameCount; ++i) {
        inGain += kSmoothingCoefficient * (mInputGainLinear - inGain);
        outGain += kSmoothingCoefficient * (mOutputGainLinear - outGain);
        wetShare += kSmoothingCoefficient * (mDryWet - wetShare);
        bypassShare = stepTowards(bypassShare, bypassTarget, kBypassFadeStep);
        // A host may hand one channel's input buffer as another's output: every input of this
        // sample is read before any output is written.
        for (int c = 0; c < channels; ++c) x[c] = inputBuffers[c][i];
        for (int c = 0; c < channels; ++c) {
            const float y = exchangeSample(c, wetInput(x[c] * inGain));
            const float delayedDry = mChannels[c]->dryDelay.push(x[c]);
            outputBuffers[c][i] = mixSample(delayedDry, y, outGain, wetShare, bypassShare);
        }
        advanceLFOByStep(lfoStepPerSample);
    }
    mSmoothedInputGain = inGain;
    mSmoothedOutputGain = outGain;
    mSmoothedDryWet = wetShare;
    mBypassShare = bypassShare;
}

void MirelExtensionDSPKernel::processFrame(int channel) noexcept {
    ChannelState& ch = *mChannels[channel];
    float* work = mFFTWorkBuf.get();
    const float* window = mWindow.get();
    RealFFT::Complex* spectrum = mFFTSpectrum.get();
    float* mag = mScratchMag.get();
    float* phase = mScratchPhase.get();
    float* outMag = mScratchOutMag.get();
    float* outPhase = mScratchOutPhase.get();

    // Analysis: unroll the ring oldest first, window, transform, polar form.
    ch.rings.unrollInput(work);
    for (int k = 0; k < kFrameSize; ++k) work[k] *= window[k];
    mFFTSetup->forward(work, spectrum);

    mSpectrumRoutines->toPolar(spectrum, mag, phase);
    // Bins 0 and N/2 are real: their sign is their phase.
    const float dc = spectrum[0].real();
    const float nyquist = spectrum[kBinCount - 1].real();
    mag[0] = std::fabs(dc);
    phase[0] = dc >= 0.0f ? 0.0f : kPi;
    mag[kBinCount - 1] = std::fabs(nyquist);
    phase[kBinCount - 1] = nyquist >= 0.0f ? 0.0f : kPi;

    const bool classifying = classifies(mSourceSensitivity);
    if (classifying) classifyBins(channel, mag);

    switch (static_cast<SpectralMode>(mMode.load())) {
    case SpectralMode::delay: applyDelay(*this, ch, mag, phase, outMag, outPhase); break;
    case SpectralMode::freeze: applyFreeze(*this, ch, mag, phase, outMag, outPhase); break;
    case SpectralMode::scatter: applyScatter(*this, ch, mag, phase, outMag, outPhase); break;
    default:
        std::memcpy(outMag, mag, kBinCount * sizeof(float));
        std::memcpy(outPhase, phase, kBinCount * sizeof(float));
        break;
    }

    // Synthesis: rectangular form (bins 0 and N/2 real), inverse transform, scale, window,
    // overlap-add; slot k of the frame is read out k exchanges later.
    mSpectrumRoutines->toRectangular(outMag, outPhase, spectrum);
    spectrum[0] = {outMag[0] * std::cos(outPhase[0]), 0.0f};
    spectrum[kBinCount - 1] = {outMag[kBinCount - 1] * std::cos(outPhase[kBinCount - 1]), 0.0f};
    mFFTSetup->inverse(spectrum, work);
    for (int k = 0; k < kFrameSize; ++k) work[k] = (work[k] * kInverseScale) * window[k];
    ch.rings.overlapAdd(work, kOverlapAddGain);

    std::memcpy(ch.feedbackMag.data(), outMag, kBinCount * sizeof(float));

    if (classifying && channel == 0) {
        mClassificationSnapshot.back() = ch.binClassification;
        mClassificationSnapshot.publish();
    }
}

} // namespace mirel
