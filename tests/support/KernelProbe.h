// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What tests and benchmarks look at and set inside the kernel and its mode processors, beyond
// their operations: the kernel and each processor keep their state private and open it to this
// probe alone.
//
// Thread: the render thread's, or any while no render call is in progress (tests and benchmarks
// drive the kernel on their own thread), except where a function says otherwise.

#include "kernel/MirelExtensionDSPKernel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace mirel::test {

struct KernelProbe {
    using Kernel = MirelExtensionDSPKernel;
    using Spectrum = std::array<float, kBinCount>;

    // ---- Settings and lifecycle ---------------------------------------------------------------
    /// The parameter values the render thread ramps toward, converted from the tree's units:
    /// gains linear, shares 0 to 1, the LFO rate in hertz.
    struct Targets {
        float inputGain, outputGain, dryWet, feedback, lfoRate, lfoDepth, scatterSpeed, sourceSensitivity;
        int32_t mode;
    };
    /// Thread: any (relaxed atomics; the values need not be from one moment).
    static Targets targets(const Kernel& k) noexcept {
        return {k.mInputGainLinear, k.mOutputGainLinear, k.mDryWet, k.mFeedback, k.mLFORate,
                k.mLFODepth, k.mScatterSpeed, k.mSourceSensitivity, k.mMode};
    }
    /// Where the smoothed gains and mix are now (see `snapSmoothers`).
    struct Smoothed {
        float inputGain, outputGain, dryWet;
    };
    /// Thread: any (relaxed atomics).
    static Smoothed smoothed(const Kernel& k) noexcept {
        return {k.mSmoothedInputGain, k.mSmoothedOutputGain, k.mSmoothedDryWet};
    }
    /// True between `allocate` and `deallocate`.
    static bool initialized(const Kernel& k) noexcept { return k.mInitialized; }
    /// The channels of the last `allocate` (at most `kMaxKernelChannels`).
    static int channelCount(const Kernel& k) noexcept { return k.mChannelCount; }
    /// The host's tempo last given to `setHostTempo` (120 until then).
    /// Thread: any (relaxed atomic).
    static double hostTempo(const Kernel& k) noexcept { return k.mHostTempo; }
    /// Runs the per-bin arithmetic on `path` (the widest one the processor has by default): the
    /// paths give the same samples.
    static void useVectorPath(Kernel& k, VectorPath path) noexcept { k.mSpectrumRoutines = &spectrumRoutines(path); }
    /// True while a published curve waits for the render thread to take it.
    /// Thread: any.
    static bool curveWaiting(const Kernel& k) noexcept { return k.mCurveBuffers.hasFresh(); }
    /// True while a reset or mode exit waits for the render thread to carry it out.
    /// Thread: any.
    static bool requestsWaiting(const Kernel& k) noexcept {
        return k.mPendingRequests.load(std::memory_order_acquire) != 0;
    }

    // ---- The frame engine ---------------------------------------------------------------------
    /// The state of `channel`; null before `allocate`, after `deallocate` and for channels not
    /// allocated.
    static ChannelState* channel(Kernel& k, int channel) noexcept { return k.mChannels[size_t(channel)].get(); }
    static const ChannelState* channel(const Kernel& k, int channel) noexcept {
        return k.mChannels[size_t(channel)].get();
    }
    /// One frame of `channel`, as the sample exchange makes it after a hop.
    static void processFrame(Kernel& k, int channel) noexcept { k.processFrame(channel); }
    /// Starts every channel's count of samples since its last frame at `samples` (0 to 511), so
    /// that the next frame comes after `kHopSize - samples` more samples: for benchmarks that time
    /// a render call at a chosen point of the hop.
    static void setSamplesSinceFrame(Kernel& k, int32_t samples) noexcept {
        for (auto& channel : k.mChannels) {
            if (channel) channel->rings.setSamplesSinceFrame(samples);
        }
    }
    /// The magnitudes and phases of the last frame analysed (of the last channel that made one).
    struct Analysis {
        std::span<const float> magnitude, phase;
    };
    static Analysis lastAnalysis(const Kernel& k) noexcept {
        if (!k.mScratchMag) return {};
        return {{k.mScratchMag.get(), kBinCount}, {k.mScratchPhase.get(), kBinCount}};
    }
    /// Each bin's delay in hops, as the curve and sample rate give it (before modulation);
    /// empty before `allocate`.
    static std::span<const float> binDelayHops(const Kernel& k) noexcept {
        return k.mBinDelayHops ? std::span<const float>(k.mBinDelayHops.get(), kBinCount) : std::span<const float>();
    }
    /// Gives every bin the delay `hops` until the next curve is picked up.
    static void setUniformBinDelay(Kernel& k, float hops) noexcept {
        if (k.mBinDelayHops) std::fill_n(k.mBinDelayHops.get(), kBinCount, hops);
    }

    // ---- The modes ----------------------------------------------------------------------------
    /// The processing of `mode` of one frame of `channel`, with the kernel's settings as the
    /// frame engine gives them: `mag` and `phase` in (null for a holding freeze's frame that
    /// leaves the analysis out), `outMag` and `outPhase` out.
    static void modeFrame(Kernel& k, SpectralMode mode, int channel, const float* mag, const float* phase,
                          float* outMag, float* outPhase) noexcept {
        ChannelState& ch = *k.mChannels[size_t(channel)];
        k.applyMode(mode, ch, k.frameContext(ch), mag, phase, outMag, outPhase);
    }
    /// The classifier's rating of a frame of `channel` whose magnitudes are `mag`.
    static void classify(Kernel& k, int channel, const float* mag) noexcept {
        k.mChannels[size_t(channel)]->classifier.classify(mag);
    }
    /// The classifier's ratings of `channel`'s bins, to read or to set.
    static Spectrum& ratings(Kernel& k, int channel) noexcept { return k.mChannels[size_t(channel)]->classifier.mRatings; }
    /// The magnitudes of `channel`'s last classified frame.
    static const Spectrum& previousMagnitudes(const Kernel& k, int channel) noexcept {
        return k.mChannels[size_t(channel)]->classifier.mPreviousMagnitude;
    }
    /// True while `channel`'s freeze holds a capture.
    static bool freezeHolding(const Kernel& k, int channel) noexcept {
        return k.mChannels[size_t(channel)]->freeze.holding();
    }
    /// The magnitudes `channel`'s freeze captured, and its running phases.
    static const Spectrum& frozenMagnitudes(const Kernel& k, int channel) noexcept {
        return k.mChannels[size_t(channel)]->freeze.mFrozenMag;
    }
    static const Spectrum& frozenPhases(const Kernel& k, int channel) noexcept {
        return k.mChannels[size_t(channel)]->freeze.mFrozenPhaseAccum;
    }
    /// `channel`'s scatter map, to read or to set, and its frames since the last shuffle.
    static std::array<int32_t, kBinCount>& scatterMap(Kernel& k, int channel) noexcept {
        return k.mChannels[size_t(channel)]->scatter.mMap;
    }
    static int32_t scatterHopCounter(const Kernel& k, int channel) noexcept {
        return k.mChannels[size_t(channel)]->scatter.mHopCounter;
    }
    /// Scatter's generator, which every channel draws from.
    static Xorshift32& random(Kernel& k) noexcept { return k.mRandom; }

    // ---- Modulation ---------------------------------------------------------------------------
    /// The LFO: its phase, to read or to set, and its steps.
    static Modulation& lfo(Kernel& k) noexcept { return k.mLFO; }
    static const Modulation& lfo(const Kernel& k) noexcept { return k.mLFO; }
    /// The rate the LFO runs at under the kernel's rate, tempo sync and host tempo.
    static float effectiveLFORate(const Kernel& k) noexcept { return k.effectiveLFORate(); }
    /// One sample's advance of the LFO at `rate` hertz.
    static void advanceLFO(Kernel& k, float rate) noexcept {
        k.mLFO.advanceByStep(Modulation::step(rate, k.mSampleRate));
    }
};

} // namespace mirel::test
