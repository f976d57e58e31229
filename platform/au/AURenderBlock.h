// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AURenderEvent.h"
#include "au/AUStatus.h"
#include "au/AudioBufferList.h"
#include "au/AudioTimeStamp.h"

#include <cstdint>
#include <functional>

/// The host's callback that fills `inputData` with the effect's input for one render call.
/// An empty function means the host connected no input.
using AURenderPullInputBlock =
    std::function<AUAudioUnitStatus(AudioUnitRenderActionFlags* actionFlags,
                                    const AudioTimeStamp* timestamp, AUAudioFrameCount frameCount,
                                    int64_t inputBusNumber, AudioBufferList* inputData)>;

/// The host's musical context: each output pointer may be null when the caller does not want
/// that value. Returns false when the host cannot tell.
using AUHostMusicalContextBlock =
    std::function<bool(double* currentTempo, double* timeSignatureNumerator,
                       int64_t* timeSignatureDenominator, double* currentBeatPosition,
                       int64_t* sampleOffsetToNextBeat, double* currentMeasureDownbeatPosition)>;

/// What a host calls on its render thread to render one buffer. The pull-input block is
/// passed by reference so that calling the render block never copies (or allocates) it.
using AURenderBlock = std::function<AUAudioUnitStatus(
    AudioUnitRenderActionFlags* actionFlags, const AudioTimeStamp* timestamp,
    AUAudioFrameCount frameCount, int64_t outputBusNumber, AudioBufferList* outputData,
    const AURenderEvent* realtimeEventListHead, const AURenderPullInputBlock& pullInputBlock)>;
