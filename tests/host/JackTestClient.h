// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A JACK client of the test's own: records what other clients play into its two audio inputs,
// and is a MIDI source (MIDI output ports that appear and disappear) that sends note-ons.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirel::test {

class JackTestClient {
public:
    static constexpr size_t kChannels = 2;

    /// Joins the running JACK server (JACK_DEFAULT_SERVER); throws when there is none.
    explicit JackTestClient(const std::string& name, size_t recordFrames) {
        jack_status_t status{};
        mClient = jack_client_open(name.c_str(), JackNoStartServer, &status);
        if (mClient == nullptr) throw std::runtime_error("no JACK server");
        for (size_t channel = 0; channel < kChannels; ++channel) {
            mInputs[channel] = jack_port_register(mClient, ("in_" + std::to_string(channel + 1)).c_str(),
                                                  JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
            mRecording[channel].assign(recordFrames, 0.0f);
        }
        jack_set_process_callback(mClient, process, this);
        jack_activate(mClient);
    }
    ~JackTestClient() {
        jack_deactivate(mClient);
        jack_client_close(mClient);
    }
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    double sampleRate() const { return jack_get_sample_rate(mClient); }
    std::string inputName(size_t channel) const { return jack_port_name(mInputs[channel]); }
    bool connect(const std::string& from, const std::string& to) { return jack_connect(mClient, from.c_str(), to.c_str()) == 0; }
    bool connected(const std::string& a, const std::string& b) const {
        const jack_port_t* port = jack_port_by_name(mClient, a.c_str());
        return port != nullptr && jack_port_connected_to(port, b.c_str());
    }
    bool portExists(const std::string& name) const { return jack_port_by_name(mClient, name.c_str()) != nullptr; }

    /// Records from now until the buffers are full.
    void startRecording() {
        mRecorded.store(0);
        mRecordingOn.store(true);
    }
    bool recordingDone() const { return mRecorded.load() >= mRecording[0].size(); }
    const std::vector<float>& recording(size_t channel) const { return mRecording[channel]; }

    /// A MIDI output port named `name` (a source appearing); its full name.
    std::string addMIDISource(const std::string& name) {
        jack_port_t* port = jack_port_register(mClient, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        for (auto& slot : mMIDIPorts) {
            jack_port_t* empty = nullptr;
            if (slot.compare_exchange_strong(empty, port)) break;
        }
        return jack_port_name(port);
    }
    /// Removes the source `name` (a source disappearing).
    void removeMIDISource(const std::string& name) {
        jack_port_t* port = jack_port_by_name(mClient, name.c_str());
        for (auto& slot : mMIDIPorts) {
            jack_port_t* expected = port;
            slot.compare_exchange_strong(expected, nullptr);
        }
        jack_port_unregister(mClient, port);
    }
    /// Note-on `note` (velocity 100, channel 1) on every source in the next cycle.
    void sendNoteOn(uint8_t note) { mPendingNote.store(note); }

private:
    static int process(jack_nframes_t frames, void* self) {
        auto& client = *static_cast<JackTestClient*>(self);
        client.record(frames);
        client.sendMIDI(frames);
        return 0;
    }
    void record(jack_nframes_t frames) {
        if (!mRecordingOn.load()) return;
        const size_t at = mRecorded.load();
        const size_t count = std::min<size_t>(frames, mRecording[0].size() - at);
        for (size_t channel = 0; channel < kChannels; ++channel) {
            const auto* in = static_cast<const float*>(jack_port_get_buffer(mInputs[channel], frames));
            std::copy_n(in, count, mRecording[channel].begin() + ptrdiff_t(at));
        }
        mRecorded.store(at + count);
        if (at + count >= mRecording[0].size()) mRecordingOn.store(false);
    }
    void sendMIDI(jack_nframes_t frames) {
        const int note = mPendingNote.exchange(-1);
        for (auto& slot : mMIDIPorts) {
            jack_port_t* port = slot.load();
            if (port == nullptr) continue;
            void* buffer = jack_port_get_buffer(port, frames);
            jack_midi_clear_buffer(buffer);
            if (note >= 0) {
                const uint8_t noteOn[3] = {kNoteOnChannel1, uint8_t(note), kVelocity};
                jack_midi_event_write(buffer, 0, noteOn, sizeof noteOn);
            }
        }
    }

    static constexpr uint8_t kNoteOnChannel1 = 0x90;
    static constexpr uint8_t kVelocity = 100;

    jack_client_t* mClient = nullptr;
    std::array<jack_port_t*, kChannels> mInputs{};
    std::array<std::vector<float>, kChannels> mRecording;
    std::atomic<size_t> mRecorded{0};
    std::atomic<bool> mRecordingOn{false};
    std::array<std::atomic<jack_port_t*>, 4> mMIDIPorts{};
    std::atomic<int> mPendingNote{-1};
};

} // namespace mirel::test
