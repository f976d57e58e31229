// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "engine/SimplePlayEngine.h"

#include "audiofile/AudioFileReader.h"
#include "component/ComponentCode.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace mirel::host {

namespace {

constexpr uint32_t kScratchFrames = kBridgeMaxFrames;
constexpr double kNoFileSampleRate = 44100.0;
/// Platform sample time for MIDI "now".
constexpr AUEventSampleTime kImmediateSampleTime = AUEventSampleTimeImmediate;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

/// Where the MIDI thread finds the loaded unit's MIDI entry: replaced whole by the main thread,
/// read whole by the MIDI thread, never changed in place.
struct SimplePlayEngine::MIDIRoute {
    std::atomic<std::shared_ptr<const MIDIEventListBlock>> block;

    void deliver(const MIDIEventList& events) const {
        const std::shared_ptr<const MIDIEventListBlock> current = block.load(std::memory_order_acquire);
        if (current && *current) (*current)(kImmediateSampleTime, 0, events);
    }
};

SimplePlayEngine::SimplePlayEngine(PlayEngineSettings settings, ui::Scheduler& mainThread,
                                   NotificationCenter& notifications, MIDIManager* midi)
    : mSettings(std::move(settings)), mMainThread(mainThread), mNotifications(notifications),
      mOutput(mSettings.output), mMIDIRoute(std::make_shared<MIDIRoute>()) {
    for (auto& scratch : mScratch) scratch.assign(kScratchFrames, 0.0f);
    if (mSettings.soundFile.empty())
        say("\"Synth.aif\" file not found.");
    else
        openSoundFile(mSettings.soundFile);
    if (midi) setUpMIDI(*midi);
    mOutputWatch = mMainThread.addTimer(kOutputWatchSeconds, [this] { watchOutput(); });
}

SimplePlayEngine::~SimplePlayEngine() {
    mMainThread.removeTimer(mOutputWatch);
    *mAlive = false;
    mOutput.stop();
    mRenderUnit.store(nullptr);
    setScheduleMIDIEventListBlock(nullptr);
}

void SimplePlayEngine::openSoundFile(const std::filesystem::path& path) {
    try {
        mPlayer = std::make_unique<LoopPlayer>(tools::readAudioFile(path, LoopPlayer::kChannels));
    } catch (const std::exception& error) {
        say(std::string("Could not create AVAudioFile instance. error: ") + error.what() + ".");
    }
}

void SimplePlayEngine::setUpMIDI(MIDIManager& midi) {
    const std::weak_ptr<MIDIRoute> route = mMIDIRoute;
    const bool opened = midi.openMIDIInput(MIDIProtocolID::protocol2_0, [route](const MIDIEventList& events) {
        if (const auto alive = route.lock()) alive->deliver(events);
    });
    if (!opened) say("Failed to setup Core MIDI");
}

void SimplePlayEngine::setScheduleMIDIEventListBlock(std::shared_ptr<const MIDIEventListBlock> block) {
    mMIDIRoute->block.store(std::move(block), std::memory_order_release);
}

std::shared_ptr<const SimplePlayEngine::MIDIEventListBlock> SimplePlayEngine::scheduleMIDIEventListBlock() const {
    return mMIDIRoute->block.load(std::memory_order_acquire);
}

void SimplePlayEngine::receiveMIDI(const MIDIEventList& events) { mMIDIRoute->deliver(events); }

void SimplePlayEngine::loadEffect(const std::string& type, const std::string& subtype, const std::string& manufacturer,
                                  unsigned long editorParent, EditorHandler done) {
    const auto typeCode = componentCode(type);
    const auto subtypeCode = componentCode(subtype);
    const auto manufacturerCode = componentCode(manufacturer);
    std::vector<AudioComponent> found;
    if (typeCode && subtypeCode && manufacturerCode)
        found = ComponentManager().components({*typeCode, *subtypeCode, *manufacturerCode, 0, 0});
    if (found.empty()) {
        say("Failed to find component with type: " + type + ", subtype: " + subtype + ", manufacturer: " +
            manufacturer + ")");
        mMainThread.post([done] { done(std::nullopt); });
        return;
    }
    RemoteAudioUnitSettings settings{mSettings.bridgeProgram, mPlayer ? mPlayer->sampleRate() : kNoFileSampleRate,
                                     editorParent, mSettings.logMIDI, mSettings.editorScale};
    // The unit's handlers run on its own thread; they reach the engine and the unit on the main
    // thread only, and only while both still exist.
    auto self = std::make_shared<std::weak_ptr<RemoteAudioUnit>>();
    const std::weak_ptr<bool> alive = mAlive;
    auto onLoaded = [this, alive, self, done](bool loaded) {
        mMainThread.post([this, alive, self, done, loaded] {
            if (alive.expired()) return;
            const std::shared_ptr<RemoteAudioUnit> unit = self->lock();
            if (!loaded || !unit) {
                done(std::nullopt);
                return;
            }
            avAudioUnit = unit;
            wire(unit);
            done(AUViewController{unit->hasEditor() ? AUViewController::Kind::pluginEditor
                                                    : AUViewController::Kind::genericParameterView,
                                  unit});
        });
    };
    auto onInvalidated = [this, alive, self] {
        mMainThread.post([this, alive, self] {
            if (alive.expired()) return;
            if (const auto unit = self->lock()) mNotifications.post(kAudioComponentInstanceInvalidationNotification, unit);
        });
    };
    try {
        auto unit = std::make_shared<RemoteAudioUnit>(found.front(), settings, onLoaded, onInvalidated);
        *self = unit;
        mKeptUnits.push_back(unit);
    } catch (const std::exception& error) {
        say(std::string("Could not instantiate the component: ") + error.what());
        mMainThread.post([done] { done(std::nullopt); });
    }
}

void SimplePlayEngine::wire(const std::shared_ptr<RemoteAudioUnit>& unit) {
    if (!mPlayer) say("No AVAudioFile defined (processing format unavailable).");
    const bool playing = isPlaying.get();
    if (playing) mPlayerPlaying.store(false);
    mRenderUnit.store(unit.get(), std::memory_order_release);
    const std::weak_ptr<RemoteAudioUnit> weakUnit = unit;
    setScheduleMIDIEventListBlock(std::make_shared<const MIDIEventListBlock>(
        [weakUnit](AUEventSampleTime, uint8_t cable, const MIDIEventList& events) -> OSStatus {
            const auto target = weakUnit.lock();
            if (!target) return kAudioUnitErr_NoConnection;
            for (const MIDIEventList::Event& event : events.events)
                target->scheduleMIDI(cable, event.bytes.data(), uint32_t(event.bytes.size()));
            return noErr;
        }));
    if (playing) mPlayerPlaying.store(true);
}

bool SimplePlayEngine::beginPlayback() {
    return mStateChangeQueue.sync([this] {
        if (!isPlaying.get()) start();
        return isPlaying.get();
    });
}

void SimplePlayEngine::endPlayback() {
    mStateChangeQueue.sync([this] {
        if (isPlaying.get()) stop();
    });
}

bool SimplePlayEngine::togglePlayback() {
    return mStateChangeQueue.sync([this] {
        if (isPlaying.get())
            stop();
        else
            start();
        return isPlaying.get();
    });
}

void SimplePlayEngine::scheduleEffectLoop() {
    if (!mPlayer) {
        say("`file` must not be nil in scheduleEffectLoop().");
        return;
    }
    mPlayer->rewind();
    mPlayerPlaying.store(true);
}

bool SimplePlayEngine::start() {
    if (!avAudioUnit.get()) return false;
    scheduleEffectLoop();
    auto failed = mOutput.open();
    if (!failed) {
        const double deviceRate = mOutput.format().sampleRate;
        const double fileRate = mPlayer ? mPlayer->sampleRate() : deviceRate;
        if (deviceRate != fileRate && !mConverter)
            mConverter = std::make_unique<SampleRateConverter>(
                fileRate, deviceRate, kScratchFrames, [this](float* const* out, uint32_t frames) { renderEffect(out, frames); });
        if (mConverter) mConverter->reset();
        failed = mOutput.start([this](float* const* out, unsigned channels, unsigned frames) { render(out, channels, frames); });
    }
    if (failed) {
        mPlayerPlaying.store(false);
        isPlaying = false;
        say("Could not start engine. error: " + *failed + ".");
        return false;
    }
    isPlaying = true;
    say("Playback started (" + mOutput.apiName() + ", " + std::to_string(int(mOutput.format().sampleRate)) + " Hz)");
    return true;
}

void SimplePlayEngine::stop() {
    if (!avAudioUnit.get()) return;
    mPlayerPlaying.store(false);
    mOutput.stop();
    isPlaying = false;
    say("Playback stopped (" + std::to_string(overruns()) + " blocks of the effect came too late so far)");
}

void SimplePlayEngine::watchOutput() {
    const auto failure = mOutput.takeFailure();
    if (!failure) return;
    mStateChangeQueue.sync([this, &failure] {
        mPlayerPlaying.store(false);
        mOutput.close(); // Play opens the device afresh, or says why it cannot
        isPlaying = false;
        say("Playback ended: the audio output failed (" + *failure + ")");
    });
}

std::optional<HardwareFormat> SimplePlayEngine::hardwareFormat() const {
    if (!mOutput.isRunning()) return std::nullopt;
    return mOutput.format();
}

uint64_t SimplePlayEngine::overruns() const {
    const auto unit = avAudioUnit.get();
    return unit ? unit->overruns() : 0;
}

void SimplePlayEngine::renderEffect(float* const* output, uint32_t frames) noexcept {
    if (!mPlayerPlaying.load(std::memory_order_acquire) || !mPlayer) {
        for (uint32_t channel = 0; channel < LoopPlayer::kChannels; ++channel) std::fill_n(output[channel], frames, 0.0f);
        return;
    }
    float* const played[LoopPlayer::kChannels] = {mScratch[0].data(), mScratch[1].data()};
    for (uint32_t done = 0; done < frames;) {
        const uint32_t block = std::min(frames - done, kScratchFrames);
        float* const processed[LoopPlayer::kChannels] = {output[0] + done, output[1] + done};
        done += block;
        RemoteAudioUnit* unit = mRenderUnit.load(std::memory_order_acquire);
        const auto silence = [&] {
            for (float* channel : processed) std::fill_n(channel, block, 0.0f); // silence where the effect was
        };
        // While the effect is still busy with a late block, the player waits too, so that the
        // effect's input stays continuous: only its output has a gap.
        if (unit != nullptr && unit->isValid() && !unit->readyForBlock()) {
            silence();
            continue;
        }
        mPlayer->read(played, block);
        const double deadline = double(block) / mPlayer->sampleRate() * kEffectDeadlineShare;
        if (unit == nullptr || !unit->render(played, processed, block, deadline)) silence();
    }
}

void SimplePlayEngine::render(float* const* output, unsigned channels, unsigned frames) noexcept {
    float* const mixed[LoopPlayer::kChannels] = {mScratch[2].data(), mScratch[3].data()};
    for (unsigned done = 0; done < frames;) {
        const unsigned block = std::min<unsigned>(frames - done, kScratchFrames);
        if (mConverter)
            mConverter->render(mixed, block);
        else
            renderEffect(mixed, block);
        for (unsigned channel = 0; channel < channels; ++channel) {
            float* target = output[channel] + done;
            if (channels == 1)
                for (unsigned i = 0; i < block; ++i) target[i] = 0.5f * (mixed[0][i] + mixed[1][i]);
            else if (channel < LoopPlayer::kChannels)
                std::copy_n(mixed[channel], block, target);
            else
                std::fill_n(target, block, 0.0f);
        }
        done += block;
    }
}

} // namespace mirel::host
