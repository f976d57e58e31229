// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The render loop and the frame engine. Render thread only: nothing here allocates, frees,
// locks, waits or does I/O.
#include "kernel/MirelExtensionDSPKernel.h"

#include "kernel/DenormalGuard.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

namespace mirel {

namespace {
constexpr float kSmoothingCoefficient = 0.001f;
constexpr float kBypassFadeStep = 1.0f / kBypassFadeSamples;
constexpr float kOverlapAddGain = 2.0f / 3.0f; // 1 / sum of the four overlapping squared windows
constexpr float kInverseScale = 1.0f / kFrameSize;
/// The longest run of samples `process` takes through each stage at once: its buffers live on
/// the render thread's stack (a few kilobytes).
constexpr int32_t kRunSamples = 256;

/// Copies input to output sample by sample, every channel's input read before any output is
/// written, so that any aliasing of the host's buffers works.
void copyThrough(std::span<const float* const> in, std::span<float* const> out, uint32_t frames) {
    const size_t channels = std::min<size_t>(in.size(), kMaxKernelChannels);
    std::array<float, kMaxKernelChannels> x{};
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

bool sameBits(float a, float b) noexcept { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

/// The values a per-sample recurrence `next(value)` takes over `count` samples, into `values`;
/// returns the last. A step that leaves the value's bits unchanged leaves them unchanged for
/// good: the rest of the run is filled without stepping.
template <typename Next>
float recurrenceRun(float value, float* values, int32_t count, Next next) noexcept {
    int32_t i = 0;
    for (; i < count; ++i) {
        const float stepped = next(value);
        values[i] = stepped;
        if (sameBits(stepped, value)) break;
        value = stepped;
    }
    std::fill(values + std::min(i, count), values + count, value);
    return value;
}

/// One-pole smoothing towards `target`, per sample.
float smoothedRun(float value, float target, float* values, int32_t count) noexcept {
    return recurrenceRun(value, values, count,
                         [target](float v) { return v + kSmoothingCoefficient * (target - v); });
}

/// The bypass cross-fade's linear steps towards `target`, per sample.
float bypassFadeRun(float share, float target, float* values, int32_t count) noexcept {
    return recurrenceRun(share, values, count, [target](float v) { return stepTowards(v, target, kBypassFadeStep); });
}
} // namespace

namespace {
/// The mix of the delayed dry sample and the wet sample, before any bypass share.
float processedMix(float delayedDry, float wet, float outGain, float wetShare) noexcept {
    return outGain * (delayedDry * (1.0f - wetShare) + wet * wetShare);
}
} // namespace

inline float MirelExtensionDSPKernel::mixSample(float delayedDry, float wet, float outGain, float wetShare,
                                                float bypassShare) noexcept {
    if (bypassShare >= 1.0f) return delayedDry;
    const float mixed = processedMix(delayedDry, wet, outGain, wetShare);
    if (bypassShare <= 0.0f) return mixed;
    return mixed + bypassShare * (delayedDry - mixed);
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

    const float lfoStepPerSample = Modulation::step(effectiveLFORate(), mSampleRate);
    const int channels = std::min<int>(static_cast<int>(inputBuffers.size()), mChannelCount);
    if (channels == 0) return;

    // The smoothers live in locals for the call: only this thread and `allocate` write them.
    float inGain = mSmoothedInputGain;
    float outGain = mSmoothedOutputGain;
    float wetShare = mSmoothedDryWet;
    float bypassShare = mBypassShare;
    const float inGainTarget = mInputGainLinear;
    const float outGainTarget = mOutputGainLinear;
    const float wetShareTarget = mDryWet;
    const float bypassTarget = mBypassed ? 1.0f : 0.0f;

    // The samples go through in runs that end at the latest where a frame is due. Each stage
    // takes a whole run at once, with every sample computed as when the stages take turns
    // sample by sample: the same operations in the same order, so the very same results.
    alignas(64) float inGains[kRunSamples], outGains[kRunSamples], wetShares[kRunSamples], bypassShares[kRunSamples];
    alignas(64) float dry[kMaxKernelChannels][kRunSamples], wet[kMaxKernelChannels][kRunSamples], delayedDry[kRunSamples];
    uint32_t lfoAdvanced = 0; // samples of this call the LFO has stepped over
    const auto advanceLFOTo = [&](uint32_t sample) {
        if (lfoAdvanced >= sample) return;
        mLFO.advance(lfoStepPerSample, sample - lfoAdvanced);
        lfoAdvanced = sample;
    };
    for (uint32_t start = 0; start < frameCount;) {
        int32_t count = static_cast<int32_t>(std::min<uint32_t>(frameCount - start, kRunSamples));
        for (int c = 0; c < channels; ++c) count = std::min(count, mChannels[c]->rings.samplesUntilFrame());

        inGain = smoothedRun(inGain, inGainTarget, inGains, count);
        outGain = smoothedRun(outGain, outGainTarget, outGains, count);
        wetShare = smoothedRun(wetShare, wetShareTarget, wetShares, count);
        bypassShare = bypassFadeRun(bypassShare, bypassTarget, bypassShares, count);

        // A host may hand one channel's input buffer as another's output: every input of the
        // run is read before any output is written.
        for (int c = 0; c < channels; ++c) std::copy_n(inputBuffers[c] + start, count, dry[c]);

        // Wet path: the gained input into the input ring, the wet output out of the output
        // ring. A frame due at the run's last sample comes between that sample's push and pull.
        std::array<bool, kMaxKernelChannels> frameDue{};
        for (int c = 0; c < channels; ++c) {
            float* w = wet[c];
            for (int32_t i = 0; i < count; ++i) w[i] = wetInput(dry[c][i] * inGains[i]);
            FrameRings& rings = mChannels[c]->rings;
            frameDue[c] = rings.pushRun(w, count);
            rings.pullRun(w, frameDue[c] ? count - 1 : count);
        }
        if (std::find(frameDue.begin(), frameDue.begin() + channels, true) != frameDue.begin() + channels) {
            advanceLFOTo(start + uint32_t(count) - 1); // the phase of the run's last sample
            for (int c = 0; c < channels; ++c) {
                if (!frameDue[c]) continue;
                processFrame(c);
                wet[c][count - 1] = mChannels[c]->rings.pull();
            }
        }

        // Most runs are wholly processed (or wholly bypassed): their mix has no bypass term.
        const bool processing = bypassShares[0] <= 0.0f && bypassShares[count - 1] <= 0.0f;
        for (int c = 0; c < channels; ++c) {
            mChannels[c]->dryDelay.pushRun(dry[c], delayedDry, count);
            float* out = outputBuffers[c] + start;
            const float* w = wet[c];
            if (processing) {
                for (int32_t i = 0; i < count; ++i) out[i] = processedMix(delayedDry[i], w[i], outGains[i], wetShares[i]);
            } else {
                for (int32_t i = 0; i < count; ++i) {
                    out[i] = mixSample(delayedDry[i], w[i], outGains[i], wetShares[i], bypassShares[i]);
                }
            }
        }
        start += uint32_t(count);
    }
    advanceLFOTo(frameCount);
    mSmoothedInputGain = inGain;
    mSmoothedOutputGain = outGain;
    mSmoothedDryWet = wetShare;
    mBypassShare = bypassShare;
}

void MirelExtensionDSPKernel::analyse(ChannelState& ch, float* mag, float* phase) noexcept {
    // The ring oldest first and windowed, transform, polar form.
    float* work = mFFTWorkBuf.get();
    RealFFT::Complex* spectrum = mFFTSpectrum.get();
    ch.rings.windowedInput(mWindow.get(), work, *mSpectrumRoutines);
    mFFTSetup->forward(work, spectrum);

    mSpectrumRoutines->toPolar(spectrum, mag, phase);
    // Bins 0 and N/2 are real: their sign is their phase.
    const float dc = spectrum[0].real();
    const float nyquist = spectrum[kBinCount - 1].real();
    mag[0] = std::fabs(dc);
    phase[0] = dc >= 0.0f ? 0.0f : kPi;
    mag[kBinCount - 1] = std::fabs(nyquist);
    phase[kBinCount - 1] = nyquist >= 0.0f ? 0.0f : kPi;
}

FrameContext MirelExtensionDSPKernel::frameContext(const ChannelState& ch) const noexcept {
    const float sensitivity = mSourceSensitivity;
    return {*mSpectrumRoutines, sensitivity, classifies(sensitivity), ch.classifier.ratings().data()};
}

SpectralDelay::Settings MirelExtensionDSPKernel::delaySettings(const ChannelState& ch) const noexcept {
    return {mBinDelayHops.get(), ch.feedbackMag.data(), mFeedback, mLFO.sweepHops(mLFODepth)};
}

void MirelExtensionDSPKernel::applyMode(SpectralMode mode, ChannelState& ch, const FrameContext& frame,
                                        const float* mag, const float* phase, float* outMag,
                                        float* outPhase) noexcept {
    switch (mode) {
    case SpectralMode::delay: ch.delay.process(frame, delaySettings(ch), mag, phase, outMag, outPhase); break;
    case SpectralMode::freeze: ch.freeze.process(frame, mag, phase, outMag, outPhase); break;
    case SpectralMode::scatter: {
        // The delay stage first; phases stay with their own bin, so its phases are the output's.
        float* delayedMag = mScratchDelayMag.get();
        ch.delay.process(frame, delaySettings(ch), mag, phase, delayedMag, outPhase);
        ch.scatter.process(frame, mScatterSpeed, mRandom, delayedMag, outMag);
        break;
    }
    default:
        std::memcpy(outMag, mag, kBinCount * sizeof(float));
        std::memcpy(outPhase, phase, kBinCount * sizeof(float));
        break;
    }
}

void MirelExtensionDSPKernel::processFrame(int channel) noexcept {
    ChannelState& ch = *mChannels[channel];
    float* work = mFFTWorkBuf.get();
    RealFFT::Complex* spectrum = mFFTSpectrum.get();
    float* mag = mScratchMag.get();
    float* phase = mScratchPhase.get();
    // The mode's magnitudes go straight into the channel's feedback memory: the delay stage reads
    // the last frame's from there before anything of this frame is written to it.
    float* outMag = ch.feedbackMag.data();
    float* outPhase = mScratchOutPhase.get();

    const auto mode = static_cast<SpectralMode>(mMode.load());
    const FrameContext frame = frameContext(ch);
    // A held freeze without the classifier plays its captured spectrum whatever comes in: the
    // live spectrum would not be read, and its analysis is left out.
    const bool listening = !(mode == SpectralMode::freeze && ch.freeze.holding() && !frame.classified);
    if (listening) {
        analyse(ch, mag, phase);
        if (frame.classified) ch.classifier.classify(mag);
    }
    applyMode(mode, ch, frame, listening ? mag : nullptr, listening ? phase : nullptr, outMag, outPhase);

    // Synthesis: rectangular form (bins 0 and N/2 real), inverse transform, scale, window,
    // overlap-add; slot k of the frame is read out k samples later.
    mSpectrumRoutines->toRectangular(outMag, outPhase, spectrum);
    spectrum[0] = {outMag[0] * std::cos(outPhase[0]), 0.0f};
    spectrum[kBinCount - 1] = {outMag[kBinCount - 1] * std::cos(outPhase[kBinCount - 1]), 0.0f};
    mFFTSetup->inverse(spectrum, work);
    ch.rings.overlapAdd(work, mWindow.get(), kInverseScale, kOverlapAddGain, *mSpectrumRoutines);

    if (frame.classified && channel == 0) {
        mClassificationSnapshot.back() = ch.classifier.ratings();
        mClassificationSnapshot.publish();
    }
}

} // namespace mirel
