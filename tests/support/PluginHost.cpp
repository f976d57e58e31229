// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "support/PluginHost.h"

#include <lv2/atom/util.h>

#include <cstring>

#include "lv2/PluginUris.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

namespace mirel::test {

Signal noise(uint32_t channels, uint32_t frames, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    Signal signal(channels, std::vector<float>(frames));
    for (auto& channel : signal) {
        for (float& value : channel) value = sample(random);
    }
    return signal;
}

PluginHost::PluginHost(LV2World& world, std::string_view uri, HostSettings settings)
    : mWorld(world), mPlugin(world.plugin(uri)),
      mChannels(mPlugin ? lilv_plugin_get_num_ports_of_class(mPlugin, world.uri(LILV_URI_AUDIO_PORT).get(),
                                                            world.uri(LILV_URI_INPUT_PORT).get(), nullptr)
                        : 0),
      mSharedAtomBuffer(settings.sharedAtomBuffer) {
    if (mPlugin == nullptr) throw std::runtime_error("plug-in not found");
    UridMap& urids = world.urids;
    mAtomFloat = urids.map(LV2_ATOM__Float);
    mAtomChunk = urids.map(LV2_ATOM__Chunk);
    mTimePosition = urids.map(LV2_TIME__Position);
    mBeatsPerMinute = urids.map(LV2_TIME__beatsPerMinute);
    mMidiEvent = urids.map(LV2_MIDI__MidiEvent);
    lv2_atom_forge_init(&mForge, &urids.mapFeature);

    const LV2_URID atomInt = urids.map(LV2_ATOM__Int);
    const auto addBlockLength = [&](const char* key, std::optional<int32_t> value, int32_t& storage) {
        if (!value) return;
        storage = *value;
        mOptions.push_back({LV2_OPTIONS_INSTANCE, 0, urids.map(key), sizeof(int32_t), atomInt, &storage});
    };
    addBlockLength(LV2_BUF_SIZE__maxBlockLength, settings.maxBlockLength, mBlockLengths[0]);
    addBlockLength(LV2_BUF_SIZE__nominalBlockLength, settings.nominalBlockLength, mBlockLengths[1]);
    mOptions.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

    const LV2_Feature mapFeature{LV2_URID__map, &urids.mapFeature};
    const LV2_Feature unmapFeature{LV2_URID__unmap, &urids.unmapFeature};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, mOptions.data()};
    // Called from `run`: copies into the fixed queue, as a host's ring.
    mSchedule.schedule_work = [](LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data) {
        return static_cast<PluginHost*>(handle)->mRequests.push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
    };
    const LV2_Feature workerFeature{LV2_WORKER__schedule, &mSchedule};
    const LV2_Feature* features[] = {&mapFeature, &unmapFeature, &optionsFeature,
                                     settings.worker ? &workerFeature : nullptr, nullptr};
    mInstance = lilv_plugin_instantiate(mPlugin, settings.sampleRate, features);
    if (mInstance == nullptr) throw std::runtime_error("instantiation failed");
    if (settings.worker) {
        mWorker = static_cast<const LV2_Worker_Interface*>(lilv_instance_get_extension_data(mInstance, LV2_WORKER__interface));
    }
    connectPorts();
    lilv_instance_activate(mInstance);
}

PluginHost::~PluginHost() {
    if (mInstance == nullptr) return;
    lilv_instance_deactivate(mInstance);
    lilv_instance_free(mInstance);
}

void PluginHost::connectPorts() {
    const uint32_t portCount = lilv_plugin_get_num_ports(mPlugin);
    mControls.assign(portCount, 0.0f);
    lilv_plugin_get_port_ranges_float(mPlugin, nullptr, nullptr, mControls.data());
    mAudioIn.assign(mChannels, std::vector<float>(kBufferFrames));
    mAudioOut.assign(mChannels, std::vector<float>(kBufferFrames));
    const Node audio = mWorld.uri(LILV_URI_AUDIO_PORT);
    const Node atom = mWorld.uri(LV2_ATOM__AtomPort);
    const Node input = mWorld.uri(LILV_URI_INPUT_PORT);
    uint32_t audioIn = 0;
    uint32_t audioOut = 0;
    for (uint32_t index = 0; index < portCount; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(mPlugin, index);
        const bool isInput = lilv_port_is_a(mPlugin, port, input.get());
        void* buffer = &mControls[index];
        if (lilv_port_is_a(mPlugin, port, audio.get())) {
            buffer = isInput ? mAudioIn[audioIn++].data() : mAudioOut[audioOut++].data();
        } else if (lilv_port_is_a(mPlugin, port, atom.get())) {
            buffer = isInput || mSharedAtomBuffer ? mControlInput.data() : mNotify.data();
        }
        lilv_instance_connect_port(mInstance, index, buffer);
    }
}

void PluginHost::set(std::string_view symbol, float value) {
    const LilvPort* port = lilv_plugin_get_port_by_symbol(mPlugin, mWorld.string(symbol).get());
    ASSERT_NE(port, nullptr) << symbol;
    mControls[lilv_port_get_index(mPlugin, port)] = value;
}

float PluginHost::get(std::string_view symbol) const {
    const LilvPort* port = lilv_plugin_get_port_by_symbol(mPlugin, mWorld.string(symbol).get());
    EXPECT_NE(port, nullptr) << symbol;
    return port == nullptr ? 0.0f : mControls[lilv_port_get_index(mPlugin, port)];
}

void PluginHost::sendTempo(float beatsPerMinute) { mPendingTempo = beatsPerMinute; }
void PluginHost::sendMidiNoteOn() { mPendingNote = true; }

void PluginHost::sendAtom(const LV2_Atom& atom) {
    const size_t size = lv2_atom_pad_size(lv2_atom_total_size(&atom));
    ASSERT_LE(mPendingAtomBytes + size, sizeof(mPendingAtoms));
    std::memcpy(reinterpret_cast<uint8_t*>(mPendingAtoms.data()) + mPendingAtomBytes, &atom, lv2_atom_total_size(&atom));
    mPendingAtomBytes += size;
}

void PluginHost::reactivate() {
    lilv_instance_deactivate(mInstance);
    lilv_instance_activate(mInstance);
}

void PluginHost::writeControlInput() {
    // The forge writes into the fixed buffer: nothing here allocates.
    lv2_atom_forge_set_buffer(&mForge, reinterpret_cast<uint8_t*>(mControlInput.data()), sizeof(mControlInput));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&mForge, &sequence, 0);
    if (mPendingNote) {
        const uint8_t noteOn[3] = {0x90, 60, 100};
        lv2_atom_forge_frame_time(&mForge, 0);
        lv2_atom_forge_atom(&mForge, sizeof(noteOn), mMidiEvent);
        lv2_atom_forge_write(&mForge, noteOn, sizeof(noteOn));
    }
    if (mPendingTempo) {
        LV2_Atom_Forge_Frame position;
        lv2_atom_forge_frame_time(&mForge, 0);
        lv2_atom_forge_object(&mForge, &position, 0, mTimePosition);
        lv2_atom_forge_key(&mForge, mBeatsPerMinute);
        lv2_atom_forge_float(&mForge, *mPendingTempo);
        lv2_atom_forge_pop(&mForge, &position);
    }
    for (size_t offset = 0; offset < mPendingAtomBytes;) {
        const auto* atom = reinterpret_cast<const LV2_Atom*>(reinterpret_cast<const uint8_t*>(mPendingAtoms.data()) + offset);
        lv2_atom_forge_frame_time(&mForge, 0);
        lv2_atom_forge_write(&mForge, atom, lv2_atom_total_size(atom));
        offset += lv2_atom_pad_size(lv2_atom_total_size(atom));
    }
    mPendingAtomBytes = 0;
    lv2_atom_forge_pop(&mForge, &sequence);
    mPendingTempo.reset();
    mPendingNote = false;

    // The output's size is its capacity, as hosts hand it over.
    auto* notify = reinterpret_cast<LV2_Atom*>(mNotify.data());
    notify->size = sizeof(mNotify) - sizeof(LV2_Atom);
    notify->type = mAtomChunk;
}

bool WorkerQueue::push(uint32_t size, const void* data) {
    const size_t padded = (size + sizeof(uint64_t) - 1) / sizeof(uint64_t) * sizeof(uint64_t);
    if (mUsed + sizeof(uint64_t) + padded > mBytes.size()) return false;
    std::memcpy(mBytes.data() + mUsed, &size, sizeof(size));
    std::memcpy(mBytes.data() + mUsed + sizeof(uint64_t), data, size);
    mUsed += sizeof(uint64_t) + padded;
    return true;
}

void PluginHost::run(uint32_t frames) {
    runAudio(frames);
    doWork();
}

void PluginHost::runAudio(uint32_t frames) {
    writeControlInput();
    LV2_Handle handle = lilv_instance_get_handle(mInstance);
    if (mWorker != nullptr) mResponses.drain([&](uint32_t size, const void* data) { mWorker->work_response(handle, size, data); });
    lilv_instance_run(mInstance, frames);
    if (mWorker != nullptr && mWorker->end_run != nullptr) mWorker->end_run(handle);
}

void PluginHost::doWork() {
    if (mWorker == nullptr) return;
    const auto respond = [](LV2_Worker_Respond_Handle handle, uint32_t size, const void* data) {
        return static_cast<PluginHost*>(handle)->mResponses.push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
    };
    LV2_Handle handle = lilv_instance_get_handle(mInstance);
    mRequests.drain([&](uint32_t size, const void* data) { mWorker->work(handle, respond, this, size, data); });
}

Signal PluginHost::process(const Signal& input, uint32_t blockFrames) {
    const size_t total = input.empty() ? 0 : input[0].size();
    Signal output(mChannels, std::vector<float>(total));
    for (size_t start = 0; start < total; start += blockFrames) {
        const auto frames = uint32_t(std::min<size_t>(blockFrames, total - start));
        for (uint32_t c = 0; c < mChannels; ++c) {
            std::copy_n(input[c].begin() + ptrdiff_t(start), frames, mAudioIn[c].begin());
        }
        run(frames);
        for (uint32_t c = 0; c < mChannels; ++c) {
            std::copy_n(mAudioOut[c].begin(), frames, output[c].begin() + ptrdiff_t(start));
        }
    }
    return output;
}

std::string PluginHost::savedCurveText() {
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(mInstance, LV2_STATE__interface));
    if (state == nullptr) return {};
    struct Stored {
        UridMap& urids;
        std::string text;
    } stored{mWorld.urids, {}};
    const auto store = [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                          uint32_t) -> LV2_State_Status {
        auto& into = *static_cast<Stored*>(handle);
        if (key != into.urids.map(lv2::kSpectralCurveUri) || type != into.urids.map(LV2_ATOM__String)) {
            return LV2_STATE_ERR_BAD_TYPE;
        }
        into.text.assign(static_cast<const char*>(value), size > 0 ? size - 1 : 0);
        return LV2_STATE_SUCCESS;
    };
    EXPECT_EQ(state->save(lilv_instance_get_handle(mInstance), store, &stored, LV2_STATE_IS_POD, nullptr),
              LV2_STATE_SUCCESS);
    return stored.text;
}

void PluginHost::restoreCurveText(const std::string& text) {
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(mInstance, LV2_STATE__interface));
    ASSERT_NE(state, nullptr);
    struct Stored {
        UridMap& urids;
        const std::string& text;
    } stored{mWorld.urids, text};
    const auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void* {
        auto& from = *static_cast<Stored*>(handle);
        if (key != from.urids.map(lv2::kSpectralCurveUri)) return nullptr;
        *size = from.text.size() + 1;
        *type = from.urids.map(LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return from.text.c_str();
    };
    EXPECT_EQ(state->restore(lilv_instance_get_handle(mInstance), retrieve, &stored, 0, nullptr), LV2_STATE_SUCCESS);
}

std::vector<CurvePoint> PluginHost::savedCurve() { return curveFromText(savedCurveText()); }

LilvState* PluginHost::saveState() {
    const auto portValue = [](const char* symbol, void* data, uint32_t* size, uint32_t* type) -> const void* {
        auto& host = *static_cast<PluginHost*>(data);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(host.mPlugin, host.mWorld.string(symbol).get());
        *size = sizeof(float);
        *type = host.mAtomFloat;
        return &host.mControls[lilv_port_get_index(host.mPlugin, port)];
    };
    return lilv_state_new_from_instance(mPlugin, mInstance, &mWorld.urids.mapFeature, nullptr, nullptr, nullptr,
                                        nullptr, portValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
}

int PluginHost::restoreState(const LilvState* state) {
    struct Restoring {
        PluginHost& host;
        int portValues = 0;
    } restoring{*this};
    const auto setValue = [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
        auto& into = *static_cast<Restoring*>(data);
        ++into.portValues;
        if (size == sizeof(float) && type == into.host.mAtomFloat) {
            into.host.set(symbol, *static_cast<const float*>(value));
        }
    };
    lilv_state_restore(state, mInstance, setValue, &restoring, 0, nullptr);
    return restoring.portValues;
}

std::vector<CurvePoint> curveFromText(std::string_view text) {
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    std::vector<CurvePoint> points;
    if (!parsed.is_array()) return points;
    for (const auto& point : parsed) points.push_back({point.at("freq").get<float>(), point.at("delay").get<float>()});
    return points;
}

} // namespace mirel::test
