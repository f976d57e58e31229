// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The base of an audio unit as hosts see it: buses and formats, render-resource allocation,
// the render block, parameters, full state, presets, and the MIDI entry points. A plug-in
// subclasses it and overrides what it needs; hosts (our LV2 glue, our tools and host
// application) drive it.
//
// Threads: construction, allocation, deallocation, reset, state and preset calls run on the
// host's control (main) thread, never during a render call. The render block runs on the
// host's render thread. Parameters may be set from any thread.

#include "au/AUAudioUnitBus.h"
#include "au/AUAudioUnitPreset.h"
#include "au/AUMIDI.h"
#include "au/AUParameters.h"
#include "au/AURenderBlock.h"
#include "au/AUStatus.h"
#include "au/AudioComponentDescription.h"
#include "au/PropertyList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class AUAudioUnit {
public:
    AUAudioUnit(const AudioComponentDescription& description, AudioComponentInstantiationOptions options);
    virtual ~AUAudioUnit() = default;
    AUAudioUnit(const AUAudioUnit&) = delete;
    AUAudioUnit& operator=(const AUAudioUnit&) = delete;

    const AudioComponentDescription& componentDescription() const { return mDescription; }

    // ---- Buses and capabilities -------------------------------------------------------------
    virtual const AUAudioUnitBusArray& inputBusses() const;
    virtual const AUAudioUnitBusArray& outputBusses() const;
    /// Pairs of (input, output) channel counts the unit supports; empty means any.
    virtual std::vector<int> channelCapabilities() const { return {}; }

    virtual uint32_t maximumFramesToRender() const { return mMaximumFramesToRender; }
    /// Ignored while render resources are allocated.
    virtual void setMaximumFramesToRender(uint32_t frames);
    virtual bool shouldBypassEffect() const { return mBypass; }
    virtual void setShouldBypassEffect(bool bypass) { mBypass = bypass; }
    /// Seconds.
    virtual double latency() const { return 0.0; }
    virtual double tailTime() const { return 0.0; }

    // ---- Render resources -------------------------------------------------------------------
    /// Allocates through `allocateRenderResourcesAndReturnError`; on success the bus formats are
    /// fixed and `renderBlock` is ready.
    OSStatus allocateRenderResources();
    virtual void deallocateRenderResources();
    bool renderResourcesAllocated() const { return mAllocated; }
    virtual void reset() {}

    /// The block hosts call to render; valid while render resources are allocated.
    const AURenderBlock& renderBlock() const { return mRenderBlock; }
    /// The host's musical context; set before allocation for the render block to see it.
    const AUHostMusicalContextBlock& musicalContextBlock() const { return mMusicalContextBlock; }
    void setMusicalContextBlock(AUHostMusicalContextBlock block) { mMusicalContextBlock = std::move(block); }

    // ---- Parameters ---------------------------------------------------------------------------
    std::shared_ptr<AUParameterTree> parameterTree() const { return mParameterTree; }
    virtual void setParameterTree(std::shared_ptr<AUParameterTree> tree) { mParameterTree = std::move(tree); }

    /// Observes bulk changes of all parameter values (a restored state); returns a token.
    uint64_t addAllParameterValuesObserver(std::function<void()> observer);
    void removeAllParameterValuesObserver(uint64_t token);

    // ---- State and presets --------------------------------------------------------------------
    /// The base state: the component's codes, a version and every parameter value by identifier
    /// under "parameters".
    virtual PropertyList fullState() const;
    /// Restores the parameters found under "parameters" (unknown identifiers and non-numbers are
    /// skipped), then reports a bulk change. Null restores nothing.
    virtual void setFullState(const PropertyList* state);
    virtual std::vector<AUAudioUnitPreset> factoryPresets() const { return {}; }
    virtual std::optional<AUAudioUnitPreset> currentPreset() const { return mCurrentPreset; }
    virtual void setCurrentPreset(std::optional<AUAudioUnitPreset> preset) { mCurrentPreset = std::move(preset); }

    // ---- MIDI ---------------------------------------------------------------------------------
    /// Where a host schedules MIDI for the unit; by default the events are accepted and dropped.
    virtual AUMIDIEventListBlock scheduleMIDIEventListBlock() const;
    virtual std::vector<std::string> MIDIOutputNames() const { return {}; }
    void setMIDIOutputEventListBlock(AUMIDIEventListOutputBlock block) { mMIDIOutput = std::move(block); }
    const AUMIDIEventListOutputBlock& MIDIOutputEventListBlock() const { return mMIDIOutput; }

protected:
    /// Subclasses allocate their own resources here and report failure with a status.
    virtual OSStatus allocateRenderResourcesAndReturnError() { return noErr; }
    /// The render block the unit itself provides; taken when render resources are allocated.
    virtual AURenderBlock internalRenderBlock() { return {}; }
    void allParameterValuesDidChange();

private:
    AudioComponentDescription mDescription;
    uint32_t mMaximumFramesToRender = 512;
    bool mBypass = false;
    bool mAllocated = false;
    AURenderBlock mRenderBlock;
    AUHostMusicalContextBlock mMusicalContextBlock;
    std::shared_ptr<AUParameterTree> mParameterTree;
    std::optional<AUAudioUnitPreset> mCurrentPreset;
    AUMIDIEventListOutputBlock mMIDIOutput;

    mutable std::mutex mObserversLock;
    uint64_t mNextObserverToken = 1;
    std::vector<std::pair<uint64_t, std::function<void()>>> mAllParameterValuesObservers;
};
