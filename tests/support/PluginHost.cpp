// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "support/PluginHost.h"

#include "lv2/PluginUris.h"

#include <gtest/gtest.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <nlohmann/json.hpp>

#include <array>
#include <random>
#include <stdexcept>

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

namespace {

/// The note a host's MIDI input sends: note on, middle C, velocity 100.
constexpr std::array<uint8_t, 3> kNoteOn{0x90, 60, 100};

const LilvPlugin* found(const LilvPlugin* plugin) {
    if (plugin == nullptr) throw std::runtime_error("plug-in not found");
    return plugin;
}

lv2host::HostOffer offerOf(const HostSettings& settings) {
    return {settings.maxBlockLength.has_value(), settings.maxBlockLength, settings.nominalBlockLength.has_value(),
            settings.sharedAtomBuffer, settings.worker};
}

lv2host::InstanceSettings instanceSettings(const HostSettings& settings) {
    lv2host::InstanceSettings instance{settings.sampleRate, PluginHost::kBufferFrames};
    if (settings.nominalBlockLength) instance.nominalBlockLength = uint32_t(*settings.nominalBlockLength);
    return instance;
}

uint32_t firstAtomOutput(const lv2host::PluginPorts& ports) {
    for (const lv2host::PortInfo& port : ports.all) {
        if (port.kind == lv2host::PortKind::atom && !port.input) return port.index;
    }
    throw std::runtime_error("the plug-in has no atom output");
}

} // namespace

PluginHost::PluginHost(LV2World& world, std::string_view uri, HostSettings settings)
    : mWorld(world), mPlugin(found(world.plugin(uri))), mPorts(lv2host::describePorts(world.world(), mPlugin)),
      mInstance(mPlugin, mPorts, world.urids, instanceSettings(settings), offerOf(settings)),
      mNotifyPort(firstAtomOutput(mPorts)) {
    mInstance.activate();
}

uint32_t PluginHost::portIndex(std::string_view symbol) const {
    const LilvPort* port = lilv_plugin_get_port_by_symbol(mPlugin, mWorld.string(symbol).get());
    if (port == nullptr) throw std::invalid_argument("no port " + std::string(symbol));
    return lilv_port_get_index(mPlugin, port);
}

void PluginHost::set(std::string_view symbol, float value) { mInstance.control(portIndex(symbol)) = value; }

float PluginHost::get(std::string_view symbol) const { return mInstance.control(portIndex(symbol)); }

void PluginHost::sendMidiNoteOn() {
    struct {
        LV2_Atom head;
        std::array<uint8_t, kNoteOn.size()> bytes;
    } event{{uint32_t(kNoteOn.size()), mWorld.urids.map(LV2_MIDI__MidiEvent)}, kNoteOn};
    sendAtom(event.head);
}

void PluginHost::sendAtom(const LV2_Atom& atom) { ASSERT_TRUE(mInstance.queueAtom(atom)) << "the next run's atoms are full"; }

void PluginHost::reactivate() {
    mInstance.deactivate();
    mInstance.activate();
}

void PluginHost::runAudio(uint32_t frames) {
    mInstance.prepareRun(frames);
    mInstance.runPrepared(frames);
}

const LV2_State_Interface* PluginHost::stateInterface() const {
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(mInstance.lilvInstance(), LV2_STATE__interface));
}

std::string PluginHost::savedCurveText() {
    const LV2_State_Interface* state = stateInterface();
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
    EXPECT_EQ(state->save(lilv_instance_get_handle(mInstance.lilvInstance()), store, &stored, LV2_STATE_IS_POD, nullptr),
              LV2_STATE_SUCCESS);
    return stored.text;
}

void PluginHost::restoreCurveText(const std::string& text) {
    const LV2_State_Interface* state = stateInterface();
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
    EXPECT_EQ(state->restore(lilv_instance_get_handle(mInstance.lilvInstance()), retrieve, &stored, 0, nullptr), LV2_STATE_SUCCESS);
}

std::vector<CurvePoint> PluginHost::savedCurve() { return curveFromText(savedCurveText()); }

LilvState* PluginHost::saveState() {
    const auto portValue = [](const char* symbol, void* data, uint32_t* size, uint32_t* type) -> const void* {
        auto& host = *static_cast<PluginHost*>(data);
        *size = sizeof(float);
        *type = host.urids().map(LV2_ATOM__Float);
        return &host.controls()[host.portIndex(symbol)];
    };
    return lilv_state_new_from_instance(mPlugin, mInstance.lilvInstance(), &mWorld.urids.mapFeature, nullptr, nullptr, nullptr,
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
        if (size == sizeof(float) && type == into.host.urids().map(LV2_ATOM__Float)) {
            into.host.set(symbol, *static_cast<const float*>(value));
        }
    };
    lilv_state_restore(state, mInstance.lilvInstance(), setValue, &restoring, 0, nullptr);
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
