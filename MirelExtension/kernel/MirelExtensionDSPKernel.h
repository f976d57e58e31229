// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The real-time spectral processor: one object that owns every parameter value, every work
// buffer and the processing state of each channel, and keeps them behind its operations.
//
// Signal path, per channel: each gained input sample goes into the input ring; after every 512th
// sample the last 2048 samples are windowed (periodic Hann), transformed to 1025 bins, turned
// into magnitude and phase, rated by the onset classifier, processed by the current mode
// (delay, freeze, scatter), transformed back, windowed again and overlap-added into
// the output ring with the factor 2/3 that makes the four overlapping squared windows sum to 1.
// An unchanged spectrum therefore reproduces the gained input exactly, 2047 samples late.
//
// Threads:
//  - render thread: `process` (and `setParameterOnRenderThread` for render events). It never
//    allocates, frees, locks, waits or does I/O.
//  - any thread: `setParameter`, `getParameter` (relaxed atomics).
//  - one editor/control thread at a time: `publishCurve`, `currentCurve`,
//    `takeClassificationSnapshot`, and while no render call is in progress: `allocate`,
//    `deallocate`.
//  - `reset` and mode exits asked for while rendering may be in progress are recorded and
//    carried out by the render thread at the start of its next `process` call.

#include "kernel/ChannelState.h"
#include "kernel/CurveData.h"
#include "kernel/KernelConstants.h"
#include "kernel/ParameterConversion.h"
#include "kernel/ParameterTable.h"
#include "kernel/RealFFT.h"
#include "kernel/RelaxedAtomic.h"
#include "kernel/SpectrumRoutines.h"
#include "kernel/TripleBuffer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace mirel {

using ClassificationSnapshot = std::array<float, kBinCount>;

class MirelExtensionDSPKernel {
private:
    // The state: only the kernel's own operations and its mode processors (friends, declared at
    // the end) reach it; everyone else goes through the operations below.

    // ---- Host and lifecycle -------------------------------------------------------------
    RelaxedAtomic<double> mHostTempo{120.0};
    double mSampleRate = kDefaultSampleRate;
    RelaxedAtomic<bool> mBypassed{false};
    bool mInitialized = false;
    RelaxedAtomic<uint32_t> mMaxFramesToRender{1024};
    int32_t mChannelCount = 2;

    // ---- Parameters (tree units converted; starting at the parameter table's defaults) --
    RelaxedAtomic<float> mInputGainDB{kernel_defaults::kInputGainDB};
    RelaxedAtomic<float> mOutputGainDB{kernel_defaults::kOutputGainDB};
    RelaxedAtomic<float> mInputGainLinear{kernel_defaults::kGainLinear};
    RelaxedAtomic<float> mOutputGainLinear{kernel_defaults::kGainLinear};
    RelaxedAtomic<float> mDryWet{kernel_defaults::kDryWet};
    RelaxedAtomic<float> mFeedback{kernel_defaults::kFeedback};
    RelaxedAtomic<float> mLFORate{kernel_defaults::kLFORate};
    RelaxedAtomic<float> mLFODepth{kernel_defaults::kLFODepth};
    RelaxedAtomic<bool> mTempoSync{kernel_defaults::kTempoSync};
    RelaxedAtomic<float> mScatterSpeed{kernel_defaults::kScatterSpeed};
    RelaxedAtomic<int32_t> mMode{kernel_defaults::kMode};
    RelaxedAtomic<float> mSourceSensitivity{kernel_defaults::kSourceSensitivity};

    // ---- Smoothers and LFO (written by the render thread and `allocate`) ---------------
    RelaxedAtomic<float> mSmoothedInputGain{kernel_defaults::kGainLinear};
    RelaxedAtomic<float> mSmoothedOutputGain{kernel_defaults::kGainLinear};
    RelaxedAtomic<float> mSmoothedDryWet{kernel_defaults::kDryWet};
    /// Share of the bypassed (delayed dry) signal in the output: 0 processing, 1 bypassed,
    /// ramped between the two so that switching bypass never clicks.
    float mBypassShare = 0.0f;
    float mLFOPhase = 0.0f;

    // ---- Frame engine buffers (allocated by `allocate`) ---------------------------------
    const RealFFT* mFFTSetup = nullptr;
    /// The per-bin arithmetic for the widest instruction set of this processor.
    const SpectrumRoutines* mSpectrumRoutines = &spectrumRoutines(fastestVectorPath());
    AlignedArray<float> mWindow;             // kFrameSize
    AlignedArray<float> mFFTWorkBuf;         // kFrameSize
    AlignedArray<RealFFT::Complex> mFFTSpectrum; // kBinCount, the transform's half spectrum
    AlignedArray<float> mBinDelayHops;       // kBinCount
    AlignedArray<float> mScratchMag, mScratchPhase;           // analysis result
    AlignedArray<float> mScratchOutPhase;                     // mode result (its magnitudes: the channel's feedback)
    AlignedArray<float> mScratchDelayMag;                     // scatter's delay stage
    std::array<std::unique_ptr<ChannelState>, kMaxChannels> mChannels;

    // ---- Hand-offs ----------------------------------------------------------------------
    /// Curve slots: written by one writer at a time, taken by the render thread.
    TripleBuffer<CurveData> mCurveBuffers;
    /// Held by the curve's writer at work (and by readers of the writer's side).
    mutable std::atomic_flag mCurveWriterGate = ATOMIC_FLAG_INIT;
    uint32_t mRNGState = 0x12345678u;
    /// Classification snapshots: written by the render thread, taken by the editor.
    TripleBuffer<ClassificationSnapshot> mClassificationSnapshot;
    /// Reset and mode-exit requests waiting for the render thread (bits below).
    std::atomic<uint32_t> mPendingRequests{0};

    static constexpr uint32_t kResetRequest = 1u;
    static constexpr uint32_t kExitFreezeRequest = 2u;
    static constexpr uint32_t kExitScatterRequest = 4u;

public:
    MirelExtensionDSPKernel() = default;
    MirelExtensionDSPKernel(const MirelExtensionDSPKernel&) = delete;
    MirelExtensionDSPKernel& operator=(const MirelExtensionDSPKernel&) = delete;

    // ---- Lifecycle ----------------------------------------------------------------------
    /// Obtains all memory (reusing what exists), fills the window, resets the signal history,
    /// snaps the smoothers, installs the default curve if nothing was ever published and
    /// computes the bin delays.
    /// Thread: main, while no render call is in progress.
    void allocate(int channelCount, double sampleRate);
    /// Clears the signal history. Done at once before the first `allocate`; afterwards it is
    /// handed to the render thread, which does it before any sample of its next `process`.
    /// Thread: any.
    void reset();
    /// Releases all memory.
    /// Thread: main, while no render call is in progress.
    void deallocate();
    /// The memory the kernel holds, in bytes: the object itself, its buffers and its channels
    /// (the FFT plans shared by all instances not counted).
    /// Thread: any, while no render call or `allocate` is in progress.
    size_t memoryBytes() const noexcept;
    /// Sets the smoothed gains and mix to their targets, so that values given before the first
    /// render call apply from its first sample without a ramp. `allocate` does it; a host that
    /// can only deliver its values with the first render call does it on the render thread.
    /// Thread: main while no render call is in progress, or render.
    void snapSmoothers() noexcept;

    /// Runs the per-bin arithmetic on `path` (the widest one the processor has by default). The
    /// paths give the same samples; a test uses this to show it on a processor that has both.
    /// Thread: main, while no render call is in progress.
    void useVectorPath(VectorPath path) noexcept { mSpectrumRoutines = &spectrumRoutines(path); }

    // ---- Host-facing settings (the audio unit's properties) -----------------------------
    /// The largest render call accepted, in frames.
    /// Thread: any.
    uint32_t maxFramesToRender() const noexcept { return mMaxFramesToRender; }
    /// Thread: main, while no render call is in progress.
    void setMaxFramesToRender(uint32_t frames) noexcept { mMaxFramesToRender = frames; }
    /// Thread: any (the render thread cross-fades to and from the bypassed signal).
    bool bypassed() const noexcept { return mBypassed; }
    void setBypassed(bool bypass) noexcept { mBypassed = bypass; }
    /// The sample rate of the last `allocate`.
    /// Thread: any, while `allocate` is not in progress.
    double sampleRate() const noexcept { return mSampleRate; }

    // ---- Host ---------------------------------------------------------------------------
    /// The host's tempo in beats per minute. Values that are not finite are ignored (the last
    /// good tempo stays); others are limited to `kHostTempoRange`, where 0 and below mean that
    /// the host gives no tempo.
    /// Thread: render.
    void setHostTempo(double beatsPerMinute) noexcept;

    // ---- Parameters ---------------------------------------------------------------------
    /// A parameter in the parameter tree's units (decibels, percent, hertz, switch, mode).
    /// Thread: any (relaxed atomics; a mode exit is carried out by the render thread).
    void setParameter(int64_t address, float value);
    /// Thread: any.
    float getParameter(int64_t address) const;
    /// A parameter change that arrives as a render event: a mode exit takes effect at once.
    /// Thread: render.
    void setParameterOnRenderThread(int64_t address, float value);

    // ---- Render ---------------------------------------------------------------------------
    /// Processes one segment. The two spans hold channel pointers and have equal length.
    /// Thread: render. Never allocates, frees, locks, waits or does I/O.
    void process(std::span<const float* const> inputBuffers, std::span<float* const> outputBuffers,
                 uint32_t frameCount) noexcept;

    // ---- Curve hand-off and bin delays --------------------------------------------------
    // Curves are published from several places: the editor, a state restore, a preset (any
    // thread but the render thread) and an editor's message arriving in the render call. The
    // hand-off takes one writer at a time: writers take turns through `mCurveWriterGate`,
    // which threads other than the render thread wait for (briefly: a copy of 32 points) and
    // the render thread only tries, never waiting.

    /// Writes the first 32 points into a free slot and publishes it for the render thread.
    /// Thread: any but render.
    void publishCurve(std::span<const CurvePoint> points);
    /// Publishes like `publishCurve` if no other writer is at work; false otherwise (nothing
    /// published: try again in a later call).
    /// Thread: render.
    bool tryPublishCurve(std::span<const CurvePoint> points) noexcept;
    /// The points last published, in slot order.
    /// Thread: any but render.
    std::vector<CurvePoint> currentCurve() const;
    /// Calls `use` with the points last published if no writer is at work, and returns true;
    /// false otherwise (`use` not called).
    /// Thread: render.
    template <typename Use>
    bool tryWithCurrentCurve(Use&& use) const noexcept {
        if (mCurveWriterGate.test_and_set(std::memory_order_acquire)) return false;
        use(mCurveBuffers.lastPublished().used());
        mCurveWriterGate.clear(std::memory_order_release);
        return true;
    }

    // ---- Classification snapshot ---------------------------------------------------------
    /// The newest published ratings of channel 0, each publication at most once.
    /// Thread: one editor thread at a time (not render: it allocates the copy).
    std::optional<std::vector<float>> takeClassificationSnapshot();
    /// The same without a copy: the newest publication if there is one not yet taken, else
    /// null. The ratings stay valid until the next call; nothing is allocated.
    /// Thread: the one thread that takes snapshots (the render thread may be it).
    const ClassificationSnapshot* takeNewClassificationSnapshot() noexcept {
        return mClassificationSnapshot.acquire() ? &mClassificationSnapshot.front() : nullptr;
    }

    // ---- Views and settings for tests, benchmarks and hosts ------------------------------
    // What callers outside the kernel read or set of its state, so that only the kernel's own
    // files and its modes reach its fields.

    /// The parameter values the render thread ramps toward, converted from the tree's units:
    /// gains linear, shares 0 to 1, the LFO rate in hertz.
    struct Targets {
        float inputGain, outputGain, dryWet, feedback, lfoRate, lfoDepth, scatterSpeed, sourceSensitivity;
        int32_t mode;
    };
    /// Thread: any (relaxed atomics; the values need not be from one moment).
    Targets targets() const noexcept {
        return {mInputGainLinear, mOutputGainLinear, mDryWet, mFeedback, mLFORate,
                mLFODepth, mScatterSpeed, mSourceSensitivity, mMode};
    }
    /// Where the smoothed gains and mix are now (see `snapSmoothers`).
    struct Smoothed {
        float inputGain, outputGain, dryWet;
    };
    /// Thread: any (relaxed atomics).
    Smoothed smoothed() const noexcept { return {mSmoothedInputGain, mSmoothedOutputGain, mSmoothedDryWet}; }

    /// True between `allocate` and `deallocate`.
    /// Thread: main, while no render call is in progress.
    bool initialized() const noexcept { return mInitialized; }
    /// The channels of the last `allocate` (at most `kMaxChannels`).
    /// Thread: main, while no render call is in progress.
    int channelCount() const noexcept { return mChannelCount; }
    /// The state of `channel`; null before `allocate`, after `deallocate` and for channels not
    /// allocated. Tests drive the modes with it.
    /// Thread: render, or main while no render call is in progress.
    ChannelState* channelState(int channel) noexcept { return mChannels[size_t(channel)].get(); }
    const ChannelState* channelState(int channel) const noexcept { return mChannels[size_t(channel)].get(); }
    /// Starts every channel's count of samples since its last frame at `samples` (0 to 511), so
    /// that the next frame comes after `kHopSize - samples` more samples: for benchmarks that time
    /// a render call at a chosen point of the hop.
    /// Thread: main, while no render call is in progress.
    void setSamplesSinceFrame(int32_t samples) noexcept {
        for (auto& channel : mChannels) {
            if (channel) channel->rings.setSamplesSinceFrame(samples);
        }
    }

    /// Each bin's delay in hops, as the curve and sample rate give it (before modulation);
    /// empty before `allocate`.
    /// Thread: render, or main while no render call is in progress.
    std::span<const float> binDelayHops() const noexcept {
        return mBinDelayHops ? std::span<const float>(mBinDelayHops.get(), kBinCount) : std::span<const float>();
    }
    /// Gives every bin the delay `hops` until the next curve is picked up: for tests of a mode
    /// that want one plain delay.
    /// Thread: render, or main while no render call is in progress.
    void setUniformBinDelay(float hops) noexcept {
        if (mBinDelayHops) std::fill_n(mBinDelayHops.get(), kBinCount, hops);
    }
    /// The magnitudes and phases of the last frame analysed (of the last channel that made one).
    struct Analysis {
        std::span<const float> magnitude, phase;
    };
    /// Thread: render, or main while no render call is in progress.
    Analysis lastAnalysis() const noexcept {
        if (!mScratchMag) return {};
        return {{mScratchMag.get(), kBinCount}, {mScratchPhase.get(), kBinCount}};
    }

    /// The LFO's phase, in [0, 2 pi) while it runs.
    /// Thread: render, or main while no render call is in progress.
    float lfoPhase() const noexcept { return mLFOPhase; }
    /// Sets the LFO's phase as it is, for tests that look at one point of its cycle.
    /// Thread: render, or main while no render call is in progress.
    void setLFOPhase(float phase) noexcept { mLFOPhase = phase; }
    /// The host's tempo last given to `setHostTempo` (120 until then).
    /// Thread: any (relaxed atomic).
    double hostTempo() const noexcept { return mHostTempo; }
    /// The scatter generator's state: it changes with every number drawn (see `nextRandom`).
    /// Thread: render, or main while no render call is in progress.
    uint32_t randomState() const noexcept { return mRNGState; }

    /// True while a published curve waits for the render thread to take it.
    /// Thread: any.
    bool curveWaiting() const noexcept { return mCurveBuffers.hasFresh(); }
    /// True while a reset or mode exit waits for the render thread to carry it out.
    /// Thread: any.
    bool requestsWaiting() const noexcept { return mPendingRequests.load(std::memory_order_acquire) != 0; }

    // ---- Engine steps that tests and benchmarks drive directly --------------------------
    // Parts of `process`, open so that one step can be run and looked at alone.
    // Thread: render, all of them (tests drive them directly on their own thread).
    void processFrame(int channel) noexcept;
    void classifyBins(int channel, const float* mag) noexcept;
    float effectiveLFORate() const noexcept;
    void advanceLFO(float rate) noexcept;
    /// One sample's advance of the LFO phase by `step` (from `lfoStep`), kept in [0, 2 pi).
    void advanceLFOByStep(float step) noexcept {
        float phase = mLFOPhase + step;
        if (phase >= kTwoPi) phase -= kTwoPi;
        // One step of more than a cycle (a rate near the sample rate) or a phase that is not
        // finite (a rate or sample rate that is not) would leave the range for good: fold it back.
        if (!(phase >= 0.0f && phase < kTwoPi)) phase = foldedLFOPhase(phase);
        mLFOPhase = phase;
    }
    uint32_t nextRandom() noexcept;
    void shuffleScatterMap(int32_t* map, int n, int count, int reach) noexcept;

private:
    // ---- Internals of the frame engine and the modes ------------------------------------
    /// Records that `oldMode` was left; its state is cleared by the render thread.
    /// Thread: any.
    void exitMode(int32_t oldMode);
    /// Recomputes `mBinDelayHops` from the slot the render thread holds.
    /// Thread: render, or main while no render call is in progress (`allocate`).
    void updateBinDelays() noexcept;

    // Thread: render, all of the following.
    /// Sensitivities at or below this (a thousandth) leave the classifier off.
    static constexpr float kClassifierOnThreshold = 0.001f;
    /// True when a source sensitivity (0 to 1) switches the classifier on.
    static constexpr bool classifies(float sensitivity) noexcept { return sensitivity > kClassifierOnThreshold; }
    /// The output of one channel for one sample: the mix of the delayed dry sample and the wet
    /// sample, cross-faded with the delayed dry sample by the bypass share.
    static inline float mixSample(float delayedDry, float wet, float outGain, float wetShare,
                                  float bypassShare) noexcept;
    /// The LFO phase's step per sample at `rate` Hz.
    float lfoStep(float rate) const noexcept { return (rate * kTwoPi) / static_cast<float>(mSampleRate); }
    static float foldedLFOPhase(float phase) noexcept;
    /// Carries out the recorded reset and mode-exit requests.
    void performPendingRequests() noexcept;

    void clearHistory() noexcept;
    void clearModeState(uint32_t requests) noexcept;
    void fillWindow() noexcept;
    /// The analysis of channel `ch`'s current frame: its 1025 magnitudes and phases.
    void analyse(ChannelState& ch, float* mag, float* phase) noexcept;

    // The mode processors (declared just below) work on the state directly.
    friend void applyDelay(MirelExtensionDSPKernel& kernel, ChannelState& channel, const float* mag,
                           const float* phase, float* outMag, float* outPhase) noexcept;
    friend void applyFreeze(MirelExtensionDSPKernel& kernel, ChannelState& channel, const float* mag,
                            const float* phase, float* outMag, float* outPhase) noexcept;
    friend void applyScatter(MirelExtensionDSPKernel& kernel, ChannelState& channel, const float* mag,
                             const float* phase, float* outMag, float* outPhase) noexcept;
};

// Mode processors: spectrum in (1025 magnitudes and phases), spectrum out. A freeze that holds
// its capture may be given no live spectrum (null).
void applyDelay(MirelExtensionDSPKernel& kernel, ChannelState& channel, const float* mag,
                const float* phase, float* outMag, float* outPhase) noexcept;
void applyFreeze(MirelExtensionDSPKernel& kernel, ChannelState& channel, const float* mag,
                 const float* phase, float* outMag, float* outPhase) noexcept;
void applyScatter(MirelExtensionDSPKernel& kernel, ChannelState& channel, const float* mag,
                  const float* phase, float* outMag, float* outPhase) noexcept;

} // namespace mirel
