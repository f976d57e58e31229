// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The application's audio path: the looping file player, the effect loaded out of process
// between the player and the main mixer, the mixer into the output device; MIDI from the
// system's sources on to the effect; and the effect's editor for the window.
//
// player -> effect -> main mixer (at the file's format) -> output (at the device's format,
// converted where the rates differ)

#include "au/AUMIDI.h"
#include "engine/AudioOutput.h"
#include "component/ComponentManager.h"
#include "engine/LoopPlayer.h"
#include "midi/MIDIManager.h"
#include "model/NotificationCenter.h"
#include "ui/Observable.h"
#include "component/RemoteAudioUnit.h"
#include "engine/SampleRateConverter.h"
#include "ui/Scheduler.h"
#include "engine/SerialQueue.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirel::host {

/// What the window shows for a loaded unit: the plug-in's own editor, embedded, or the generic
/// parameter view made for it when it offers none.
struct AUViewController {
    enum class Kind { pluginEditor, genericParameterView };
    Kind kind = Kind::genericParameterView;
    std::shared_ptr<RemoteAudioUnit> audioUnit;
    friend bool operator==(const AUViewController&, const AUViewController&) = default;
};

struct PlayEngineSettings {
    AudioOutputChoice output;
    /// The sound file from the application's resources; empty when it is missing.
    std::filesystem::path soundFile;
    std::filesystem::path bridgeProgram;
    bool logMIDI = false;
    double editorScale = 1.0; ///< the plug-in editor's device pixels per point
};

class SimplePlayEngine {
public:
    using EditorHandler = std::function<void(std::optional<AUViewController>)>;
    using MIDIEventListBlock = std::function<OSStatus(AUEventSampleTime, uint8_t cable, const MIDIEventList&)>;

    static constexpr const char* kStateChangeQueueLabel = "audio.zvel.Mirel.StateChangeQueue";
    /// The share of a block's duration the output thread waits for the effect.
    static constexpr double kEffectDeadlineShare = 0.8;
    /// How often the main thread looks whether the output device stopped on its own.
    static constexpr double kOutputWatchSeconds = 0.1;

    /// `mainThread` runs the engine's main-thread work; `midi` may be null (no MIDI input).
    SimplePlayEngine(PlayEngineSettings settings, ui::Scheduler& mainThread, NotificationCenter& notifications,
                     MIDIManager* midi);
    ~SimplePlayEngine();
    SimplePlayEngine(const SimplePlayEngine&) = delete;
    SimplePlayEngine& operator=(const SimplePlayEngine&) = delete;

    /// Finds the component by its codes and instantiates it out of process, its editor inside
    /// X window `editorParent` (0: none); `done` gets the editor, or nothing, on the main thread.
    void loadEffect(const std::string& type, const std::string& subtype, const std::string& manufacturer,
                    unsigned long editorParent, EditorHandler done);

    bool beginPlayback();
    void endPlayback();
    bool togglePlayback();

    ui::Observable<std::shared_ptr<RemoteAudioUnit>> avAudioUnit;
    ui::Observable<bool> isPlaying{false};
    bool hasFile() const { return mPlayer != nullptr; }
    std::optional<HardwareFormat> hardwareFormat() const;
    uint64_t overruns() const;

    /// Main thread: the unit's MIDI entry (none to drop MIDI); read by the MIDI thread.
    void setScheduleMIDIEventListBlock(std::shared_ptr<const MIDIEventListBlock> block);
    std::shared_ptr<const MIDIEventListBlock> scheduleMIDIEventListBlock() const;
    /// The MIDI thread's entry: the event list on to the loaded unit, or dropped without one.
    void receiveMIDI(const MIDIEventList& events);

    /// Does nothing: the bridged plug-ins declare no MIDI outputs, so none is installed.
    const MIDIEventListBlock midiOutBlock = [](AUEventSampleTime, uint8_t, const MIDIEventList&) { return noErr; };

private:
    struct MIDIRoute;
    void openSoundFile(const std::filesystem::path& path);
    void setUpMIDI(MIDIManager& midi);
    void wire(const std::shared_ptr<RemoteAudioUnit>& unit);
    bool start();
    void stop();
    /// Main thread: ends playback with one line when the output device failed while playing.
    void watchOutput();
    void scheduleEffectLoop();
    void render(float* const* output, unsigned channels, unsigned frames) noexcept;
    void renderEffect(float* const* output, uint32_t frames) noexcept;

    PlayEngineSettings mSettings;
    ui::Scheduler& mMainThread;
    NotificationCenter& mNotifications;
    SerialQueue mStateChangeQueue{kStateChangeQueueLabel};
    std::unique_ptr<LoopPlayer> mPlayer;
    AudioOutput mOutput;
    std::unique_ptr<SampleRateConverter> mConverter;
    std::shared_ptr<MIDIRoute> mMIDIRoute;
    std::atomic<RemoteAudioUnit*> mRenderUnit{nullptr};
    std::atomic<bool> mPlayerPlaying{false};
    std::vector<float> mScratch[4]; // player out (2), effect out (2)
    /// Every unit made, kept until the engine ends: the output thread may still be using one.
    std::vector<std::shared_ptr<RemoteAudioUnit>> mKeptUnits;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    uint64_t mOutputWatch = 0;
};

} // namespace mirel::host
