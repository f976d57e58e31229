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
// Shape: the kernel is the frame engine and the render loop. Each mode is a processor type with
// its own per-channel state (`SpectralDelay`, `FreezeMode`, `ScatterMode`, and the onset
// classifier `BinClassifier`), held in the channel's `ChannelState`; the frame engine calls it
// once per frame with the spectrum and a `FrameContext`. The LFO (`Modulation`) and scatter's
// generator (`Xorshift32`) are shared by the channels and held by the kernel.
//
// Threads:
//  - render thread: `process` (and `setParameterOnRenderThread` for render events). It never
//    allocates, frees, locks, waits or does I/O.
//  - any thread: `setParameter`, `getParameter` (relaxed atomics).
//  - one ui or main thread at a time: `publishCurve`, `currentCurve`,
//    `takeClassificationSnapshot`, and while no render call is in progress: `allocate`,
//    `deallocate`.
//  - `reset` and mode exits asked for while rendering may be in progress are recorded and
//    carried out by the render thread at the start of its next `process` call.

#include "kernel/ChannelState.h"
#include "kernel/CurveData.h"
#include "kernel/FrameContext.h"
#include "kernel/KernelConstants.h"
#include "kernel/Modulation.h"
#include "kernel/ParameterConversion.h"
#include "kernel/ParameterTable.h"
#include "kernel/RealFFT.h"
#include "kernel/RelaxedAtomic.h"
#include "kernel/SpectrumRoutines.h"
#include "kernel/TripleBuffer.h"
#include "kernel/Xorshift32.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace mirel::test {
struct KernelProbe;
}

namespace mirel {

using ClassificationSnapshot = std::array<float, kBinCount>;

class MirelExtensionDSPKernel {
private:
    // The state: only the kernel's own operations reach it (and the test probe); everyone else
    // goes through the operations below. Each mode processor keeps its own state in the channels.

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
    Modulation mLFO;

    // ---- Frame engine buffers (allocated by `allocate`, listed in `forEachBuffer`) --------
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
    std::array<std::unique_ptr<ChannelState>, kMaxKernelChannels> mChannels;

    // ---- Hand-offs ----------------------------------------------------------------------
    /// Curve slots: written by one writer at a time, taken by the render thread.
    TripleBuffer<CurveData> mCurveBuffers;
    /// Held by the curve's writer at work (and by readers of the writer's side).
    mutable std::atomic_flag mCurveWriterGate = ATOMIC_FLAG_INIT;
    /// Scatter's generator, shared by the channels; never reseeded.
    Xorshift32 mRandom;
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
    /// Thread: one ui thread at a time (not render: it allocates the copy).
    std::optional<std::vector<float>> takeClassificationSnapshot();
    /// The same without a copy: the newest publication if there is one not yet taken, else
    /// null. The ratings stay valid until the next call; nothing is allocated.
    /// Thread: the one thread that takes snapshots (the render thread may be it).
    const ClassificationSnapshot* takeNewClassificationSnapshot() noexcept {
        return mClassificationSnapshot.acquire() ? &mClassificationSnapshot.front() : nullptr;
    }

private:
    friend struct test::KernelProbe;

    // ---- Internals of the frame engine ------------------------------------------------------
    /// Calls `visit(buffer, length)` for each frame engine buffer above that `allocate`
    /// obtains: the one list that allocation, release and `memoryBytes` go through.
    template <typename Kernel, typename Visit>
    static void forEachBuffer(Kernel& kernel, Visit&& visit) {
        visit(kernel.mWindow, kFrameSize);
        visit(kernel.mFFTWorkBuf, kFrameSize);
        visit(kernel.mFFTSpectrum, kBinCount);
        visit(kernel.mBinDelayHops, kBinCount);
        visit(kernel.mScratchMag, kBinCount);
        visit(kernel.mScratchPhase, kBinCount);
        visit(kernel.mScratchOutPhase, kBinCount);
        visit(kernel.mScratchDelayMag, kBinCount);
    }

    /// Records that `oldMode` was left; its state is cleared by the render thread.
    /// Thread: any.
    void exitMode(int32_t oldMode);
    /// Recomputes `mBinDelayHops` from the slot the render thread holds.
    /// Thread: render, or main while no render call is in progress (`allocate`).
    void updateBinDelays() noexcept;

    // Thread: render, all of the following (tests drive the steps directly on their own thread).
    /// One frame of channel `channel`: analysis, classification, the mode, synthesis and
    /// overlap-add.
    void processFrame(int channel) noexcept;
    /// The analysis of channel `ch`'s current frame: its 1025 magnitudes and phases.
    void analyse(ChannelState& ch, float* mag, float* phase) noexcept;
    /// What the modes are given with a frame of `ch`.
    FrameContext frameContext(const ChannelState& ch) const noexcept;
    /// The processing of mode `mode` of one frame of `ch`: `mag` and `phase` in (null for a
    /// holding freeze that need not listen), `outMag` and `outPhase` out.
    void applyMode(SpectralMode mode, ChannelState& ch, const FrameContext& frame, const float* mag,
                   const float* phase, float* outMag, float* outPhase) noexcept;
    /// The delay stage's settings for a frame of `ch`.
    SpectralDelay::Settings delaySettings(const ChannelState& ch) const noexcept;
    /// The LFO's rate now, in hertz, tempo sync applied.
    float effectiveLFORate() const noexcept { return Modulation::effectiveRate(mLFORate, mTempoSync, mHostTempo); }
    /// The output of one channel for one sample: the mix of the delayed dry sample and the wet
    /// sample, cross-faded with the delayed dry sample by the bypass share.
    static inline float mixSample(float delayedDry, float wet, float outGain, float wetShare,
                                  float bypassShare) noexcept;
    /// Carries out the recorded reset and mode-exit requests.
    void performPendingRequests() noexcept;

    void clearHistory() noexcept;
    void clearModeState(uint32_t requests) noexcept;
    void fillWindow() noexcept;
};

} // namespace mirel
