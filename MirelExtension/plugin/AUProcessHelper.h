// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AURenderBlock.h"
#include "plugin/BufferedInputBus.h"
#include "kernel/MirelExtensionDSPKernel.h"
#include "plugin/ParameterLimits.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace mirel {

/// The path of one host render call into the kernel, on the host's render thread: checks
/// the call, pulls the input into the input bus, and cuts the buffer at the render events'
/// times so that each parameter event takes effect at its own sample. Nothing here allocates,
/// locks or waits.
///
/// Values from outside are limited once, here, where they enter the unit as parameter events:
/// every host's automation and every LV2 port value arrives this way, carrying whatever float
/// the host wrote. Each is limited to its parameter's range; one that is not finite is dropped,
/// so the parameter keeps its last good value. (Values set through the parameter tree are
/// limited by the tree.)
class AUProcessHelper {
public:
    AUProcessHelper(MirelExtensionDSPKernel& kernel, BufferedInputBus& inputBus);

    /// Sizes the channel-pointer arrays; called when render resources are allocated.
    void setChannelCount(uint32_t inputChannels, uint32_t outputChannels);

    /// The next call that renders frames starts from the values of the parameter events due at
    /// its start: the gains and the mix begin there instead of gliding from earlier values, and
    /// bypass begins wholly on or off, as after allocation. For hosts that hand their values
    /// over only with the first render call after starting (an LV2 host after activation).
    /// Thread: any; it takes effect at the start of a render call.
    void startFromNextRenderEvents() noexcept { mStartFromEvents.store(true, std::memory_order_release); }

    /// Steps after the tempo read: frame-count check, input pull, in-place set-up, rendering.
    AUAudioUnitStatus render(AudioUnitRenderActionFlags* actionFlags, const AudioTimeStamp* timestamp,
                             AUAudioFrameCount frameCount, int64_t outputBusNumber,
                             AudioBufferList* outputData, const AURenderEvent* realtimeEventListHead,
                             const AURenderPullInputBlock& pullInputBlock) noexcept;

    /// Renders `frameCount` frames from `input` to `output`, applying each event at its time.
    void renderWithEvents(const AudioBufferList& input, AudioBufferList& output,
                          const AudioTimeStamp& timestamp, AUAudioFrameCount frameCount,
                          const AURenderEvent* events) noexcept;

private:
    void processSegment(const AudioBufferList& input, AudioBufferList& output, uint32_t offset,
                        uint32_t frames) noexcept;
    const AURenderEvent* applyDueEvents(const AURenderEvent* event, int64_t now) noexcept;
    /// Applies the events due at `now`, then snaps the smoothers to the values they gave.
    const AURenderEvent* startFromEventsDueAt(const AURenderEvent* events, int64_t now) noexcept;

    MirelExtensionDSPKernel& mKernel;
    BufferedInputBus& mInputBus;
    const ParameterLimits mLimits;
    std::array<const float*, AudioBufferList::kMaxBuffers> mInputChannels{};
    std::array<float*, AudioBufferList::kMaxBuffers> mOutputChannels{};
    uint32_t mChannelCount = 0;
    std::atomic<bool> mStartFromEvents{false};
};

/// The render block an audio unit hands to its host: reads the host's tempo through the
/// musical-context callback captured here (if any), then runs `helper.render`. The block
/// refers to `kernel` and `helper`; it must not outlive them.
AURenderBlock makeRenderBlock(MirelExtensionDSPKernel& kernel, AUProcessHelper& helper,
                              AUHostMusicalContextBlock musicalContext);

} // namespace mirel
