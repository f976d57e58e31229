// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2host/PluginInstance.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/time/time.h>
#include <lv2/worker/worker.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>

namespace mirel::lv2host {

namespace {

/// Atom buffers are at least this large, whatever the plug-in asks for.
constexpr uint32_t kSmallestAtomBufferBytes = 8192;

/// The host's log: messages are dropped, so logging costs a plug-in nothing on any thread.
int dropMessage(LV2_Log_Handle, LV2_URID, const char*, ...) { return 0; }
int dropMessageList(LV2_Log_Handle, LV2_URID, const char*, va_list) { return 0; }

/// Block-length features this host honours only for a plug-in that requires them: every run
/// then has the nominal length.
constexpr const char* kFixedLengthFeatures[] = {LV2_BUF_SIZE__fixedBlockLength, LV2_BUF_SIZE__powerOf2BlockLength};

bool requiresFeature(const LilvPlugin* plugin, const char* feature) {
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    bool found = false;
    LILV_FOREACH (nodes, i, required) {
        found = found || std::strcmp(lilv_node_as_uri(lilv_nodes_get(required, i)), feature) == 0;
    }
    lilv_nodes_free(required);
    return found;
}

/// Why the library gives no instance: the loader's reason, a missing entry point or URI.
std::string libraryProblem(const LilvPlugin* plugin) {
    const LilvNode* library = lilv_plugin_get_library_uri(plugin);
    char* path = library != nullptr ? lilv_file_uri_parse(lilv_node_as_uri(library), nullptr) : nullptr;
    if (path == nullptr) return "the description names no local library";
    dlerror(); // forgets any earlier error
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    lilv_free(path);
    if (handle == nullptr) {
        const char* reason = dlerror();
        return std::string("its library does not load: ") + (reason != nullptr ? reason : "no reason given");
    }
    using DescriptorFunction = const LV2_Descriptor* (*)(uint32_t);
    const auto descriptors = reinterpret_cast<DescriptorFunction>(dlsym(handle, "lv2_descriptor"));
    std::string problem = descriptors == nullptr ? "its library exports no lv2_descriptor" : "";
    bool exported = false;
    for (uint32_t i = 0; descriptors != nullptr && !exported; ++i) {
        const LV2_Descriptor* descriptor = descriptors(i);
        if (descriptor == nullptr) break;
        exported = std::strcmp(descriptor->URI, lilv_node_as_uri(lilv_plugin_get_uri(plugin))) == 0;
    }
    if (descriptors != nullptr && !exported) problem = "its library does not export the plug-in's URI";
    dlclose(handle);
    return problem;
}

std::string failureText(const LilvPlugin* plugin, double sampleRate) {
    const std::string problem = libraryProblem(plugin);
    const std::string rate = std::to_string(int64_t(sampleRate)) + " Hz";
    return problem.empty() ? "instantiate() returned no instance at " + rate : "no instance at " + rate + ": " + problem;
}

/// The first atom input, whose buffer a host that hands over one buffer shares with the outputs.
std::optional<uint32_t> firstAtomInput(const PluginPorts& ports) {
    for (const PortInfo& port : ports.all) {
        if (port.kind == PortKind::atom && port.input) return port.index;
    }
    return std::nullopt;
}

std::string stateFolder(const InstanceSettings& settings) {
    if (!settings.stateFolder.empty()) return settings.stateFolder;
    std::error_code error;
    return std::filesystem::temp_directory_path(error).string();
}

} // namespace

InstantiationFailed::InstantiationFailed(const LilvPlugin* plugin, double sampleRate)
    : std::runtime_error(failureText(plugin, sampleRate)) {}

PluginInstance::PluginInstance(const LilvPlugin* plugin, const PluginPorts& ports, UridMap& urids,
                               InstanceSettings settings, HostOffer offer)
    : mPlugin(plugin), mPorts(ports), mUrids(urids), mSettings(settings), mOffer(offer),
      mMaxBlockLength(int32_t(settings.maxBlockLength)), mSampleRateOption(float(settings.sampleRate)),
      mNominalBlockLength(int32_t(settings.nominalBlockLength)), mSequenceSize(int32_t(kSmallestAtomBufferBytes)),
      mStatePaths(stateFolder(settings)) {
    mAtomChunk = urids.map(LV2_ATOM__Chunk);
    mAtomFloat = urids.map(LV2_ATOM__Float);
    mTimePosition = urids.map(LV2_TIME__Position);
    mBeatsPerMinute = urids.map(LV2_TIME__beatsPerMinute);
    lv2_atom_forge_init(&mForge, &urids.mapFeature);
    makeFeatures();

    mInstance = lilv_plugin_instantiate(plugin, settings.sampleRate, mFeatures.data());
    if (mInstance == nullptr) throw InstantiationFailed(plugin, settings.sampleRate);
    if (offer.worker) {
        mWorker.attach(lilv_instance_get_handle(mInstance), static_cast<const LV2_Worker_Interface*>(
                                                                lilv_instance_get_extension_data(mInstance, LV2_WORKER__interface)));
    }
    mControls.assign(ports.all.size(), 0.0f);
    setStartControls();
    if (offer.sharedAtomBuffer) mSharedAtomInput = firstAtomInput(ports);
    connect(BufferAliasing::separate);
}

void PluginInstance::makeOptions() {
    const LV2_URID atomInt = mUrids.map(LV2_ATOM__Int);
    const auto intOption = [&](const char* key, int32_t* value) {
        return LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, mUrids.map(key), sizeof(int32_t), atomInt, value};
    };
    if (mOffer.blockBounds) {
        mMaxBlockLength = mOffer.maxBlockLength.value_or(mMaxBlockLength);
        mOptions.push_back(intOption(LV2_BUF_SIZE__minBlockLength, &mMinBlockLength));
        mOptions.push_back(intOption(LV2_BUF_SIZE__maxBlockLength, &mMaxBlockLength));
    }
    if (mOffer.nominalBlockLength) mOptions.push_back(intOption(LV2_BUF_SIZE__nominalBlockLength, &mNominalBlockLength));
    mOptions.push_back(intOption(LV2_BUF_SIZE__sequenceSize, &mSequenceSize));
    mOptions.push_back(
        {LV2_OPTIONS_INSTANCE, 0, mUrids.map(LV2_PARAMETERS__sampleRate), sizeof(float), mAtomFloat, &mSampleRateOption});
    mOptions.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
}

void PluginInstance::makeFeatures() {
    makeOptions();
    mLog = {this, dropMessage, dropMessageList};
    mFeatureStorage = {
        {LV2_URID__map, &mUrids.mapFeature},
        {LV2_URID__unmap, &mUrids.unmapFeature},
        {LV2_OPTIONS__options, mOptions.data()},
        {LV2_LOG__log, &mLog},
        {LV2_STATE__makePath, mStatePaths.makePath()},
        {LV2_STATE__mapPath, mStatePaths.mapPath()},
        {LV2_STATE__freePath, mStatePaths.freePath()},
    };
    if (mOffer.blockBounds) mFeatureStorage.push_back({LV2_BUF_SIZE__boundedBlockLength, nullptr});
    if (mOffer.worker) mFeatureStorage.push_back({LV2_WORKER__schedule, mWorker.scheduleFeature()});
    for (const char* feature : kFixedLengthFeatures) {
        if (!requiresFeature(mPlugin, feature)) continue;
        mFeatureStorage.push_back({feature, nullptr});
        mFixedBlockLength = std::min(mSettings.nominalBlockLength, mSettings.maxBlockLength);
        mMinBlockLength = mMaxBlockLength = int32_t(mFixedBlockLength);
    }
    for (const LV2_Feature& feature : mFeatureStorage) mFeatures.push_back(&feature);
    mFeatures.push_back(nullptr);
}

PluginInstance::~PluginInstance() {
    if (mActive) lilv_instance_deactivate(mInstance);
    lilv_instance_free(mInstance);
}

void PluginInstance::activate() {
    if (!mActive) {
        lilv_instance_activate(mInstance);
        mFramesSinceActivation = 0;
    }
    mActive = true;
    mPendingFrames = 0;
    mPendingInput.assign(inputChannels(), {});
    mPendingOutput.assign(outputChannels(), std::vector<float>(mFixedBlockLength, 0.0f));
}

void PluginInstance::deactivate() {
    if (mActive) lilv_instance_deactivate(mInstance);
    mActive = false;
}

void PluginInstance::setStartControls() {
    for (const uint32_t index : mPorts.controlInputs) mControls[index] = mPorts.all[index].startValue();
}

void PluginInstance::makeBuffers() {
    mPortBuffers.assign(mPorts.all.size(), {});
    mAtomBuffers.assign(mPorts.all.size(), {});
    for (const PortInfo& port : mPorts.all) {
        if (port.kind == PortKind::atom) {
            const uint32_t bytes = std::max(port.minimumSize, kSmallestAtomBufferBytes);
            mAtomBuffers[port.index].assign((bytes + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
        } else if (port.kind != PortKind::control) {
            mPortBuffers[port.index].assign(mSettings.maxBlockLength, 0.0f);
        }
    }
}

float* PluginInstance::outputBufferFor(uint32_t channel, BufferAliasing aliasing) {
    const uint32_t inputs = inputChannels();
    if (aliasing == BufferAliasing::separate || channel >= inputs) {
        return mPortBuffers[mPorts.audioOutputs[channel]].data();
    }
    const uint32_t shared = aliasing == BufferAliasing::inPlace ? channel : (channel + 1) % inputs;
    return mPortBuffers[mPorts.audioInputs[shared]].data();
}

void* PluginInstance::atomBufferFor(const PortInfo& port) {
    if (mSharedAtomInput && !port.input) return mAtomBuffers[*mSharedAtomInput].data();
    return mAtomBuffers[port.index].data();
}

const LV2_Atom_Sequence& PluginInstance::atomOutput(uint32_t portIndex) const {
    const uint32_t holder = mSharedAtomInput.value_or(portIndex);
    return *reinterpret_cast<const LV2_Atom_Sequence*>(mAtomBuffers[holder].data());
}

void PluginInstance::connect(BufferAliasing aliasing, bool optionalPorts, bool freshBuffers) {
    if (freshBuffers || mPortBuffers.empty()) makeBuffers();
    mOutputs.clear();
    for (uint32_t c = 0; c < outputChannels(); ++c) mOutputs.push_back(outputBufferFor(c, aliasing));
    mConnected.assign(mPorts.all.size(), false);
    uint32_t outputChannel = 0;
    for (const PortInfo& port : mPorts.all) {
        void* buffer = nullptr;
        if (port.optional && !optionalPorts) {
            buffer = nullptr;
        } else if (port.kind == PortKind::control) {
            buffer = &mControls[port.index];
        } else if (port.kind == PortKind::atom) {
            buffer = atomBufferFor(port);
        } else if (port.kind == PortKind::audio && !port.input) {
            buffer = mOutputs[outputChannel++];
        } else {
            buffer = mPortBuffers[port.index].data();
        }
        if (port.kind == PortKind::audio && !port.input && buffer == nullptr) ++outputChannel;
        mConnected[port.index] = buffer != nullptr;
        lilv_instance_connect_port(mInstance, port.index, buffer);
    }
}

void PluginInstance::writeSequence(std::vector<uint64_t>& buffer, const PortInfo& port, uint32_t frames) {
    // The forge writes into the fixed buffer: nothing here allocates.
    lv2_atom_forge_set_buffer(&mForge, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size() * sizeof(uint64_t));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&mForge, &sequence, 0);
    if (mPendingTempo) {
        LV2_Atom_Forge_Frame position;
        lv2_atom_forge_frame_time(&mForge, 0);
        lv2_atom_forge_object(&mForge, &position, 0, mTimePosition);
        lv2_atom_forge_key(&mForge, mBeatsPerMinute);
        lv2_atom_forge_float(&mForge, *mPendingTempo);
        lv2_atom_forge_pop(&mForge, &position);
    }
    if (mMidiSource != nullptr && port.supportsMidi) mMidiSource->write(mForge, mFramesSinceActivation, frames);
    writePendingAtoms();
    lv2_atom_forge_pop(&mForge, &sequence);
}

void PluginInstance::writePendingAtoms() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(mPendingAtoms.data());
    for (size_t offset = 0; offset < mPendingAtomBytes;) {
        const auto* atom = reinterpret_cast<const LV2_Atom*>(bytes + offset);
        lv2_atom_forge_frame_time(&mForge, 0);
        lv2_atom_forge_write(&mForge, atom, lv2_atom_total_size(atom));
        offset += lv2_atom_pad_size(lv2_atom_total_size(atom));
    }
}

bool PluginInstance::queueAtom(const LV2_Atom& atom) {
    const size_t size = lv2_atom_total_size(&atom);
    if (mPendingAtomBytes + lv2_atom_pad_size(uint32_t(size)) > sizeof(mPendingAtoms)) return false;
    std::memcpy(reinterpret_cast<uint8_t*>(mPendingAtoms.data()) + mPendingAtomBytes, &atom, size);
    mPendingAtomBytes += lv2_atom_pad_size(uint32_t(size));
    return true;
}

void PluginInstance::prepareRun(uint32_t frames) {
    for (const PortInfo& port : mPorts.all) {
        if (port.kind != PortKind::atom || !mConnected[port.index]) continue;
        std::vector<uint64_t>& buffer = mAtomBuffers[port.index];
        if (port.input) {
            writeSequence(buffer, port, frames);
        } else if (!mSharedAtomInput) {
            // An output's size is its capacity, as hosts hand it over.
            auto* atom = reinterpret_cast<LV2_Atom*>(buffer.data());
            atom->size = uint32_t(buffer.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
            atom->type = mAtomChunk;
        }
    }
    mPendingTempo.reset();
    mPendingAtomBytes = 0;
    mFramesSinceActivation += frames;
}

void PluginInstance::runPrepared(uint32_t frames) {
    lilv_instance_run(mInstance, frames);
    mWorker.endRun();
}

void PluginInstance::run(uint32_t frames) {
    prepareRun(frames);
    lilv_instance_run(mInstance, frames);
    // The work is done within the cycle, as by a worker thread that is never late: its
    // responses reach the plug-in at the cycle's end, before the next run.
    performWork();
    mWorker.endRun();
    if (mSettings.afterRun) mSettings.afterRun();
}

Signal PluginInstance::processFixed(const Signal& input) {
    const size_t total = input.empty() ? 0 : input[0].size();
    for (uint32_t c = 0; c < inputChannels(); ++c) {
        mPendingInput[c].insert(mPendingInput[c].end(), input[c].begin(), input[c].end());
    }
    mPendingFrames += total;
    for (; mPendingFrames >= mFixedBlockLength; mPendingFrames -= mFixedBlockLength) {
        for (uint32_t c = 0; c < inputChannels(); ++c) {
            auto& pending = mPendingInput[c];
            std::copy_n(pending.begin(), mFixedBlockLength, mPortBuffers[mPorts.audioInputs[c]].begin());
            pending.erase(pending.begin(), pending.begin() + mFixedBlockLength);
        }
        run(mFixedBlockLength);
        for (uint32_t c = 0; c < outputChannels(); ++c) {
            mPendingOutput[c].insert(mPendingOutput[c].end(), mOutputs[c], mOutputs[c] + mFixedBlockLength);
        }
    }
    // One block of delay: there is always enough output for the input handed over.
    Signal output(outputChannels());
    for (uint32_t c = 0; c < outputChannels(); ++c) {
        auto& pending = mPendingOutput[c];
        output[c].assign(pending.begin(), pending.begin() + ptrdiff_t(total));
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(total));
    }
    return output;
}

Signal PluginInstance::process(const Signal& input, std::span<const uint32_t> blockFrames) {
    if (mFixedBlockLength != 0) return processFixed(input);
    const size_t total = input.empty() ? 0 : input[0].size();
    Signal output(outputChannels(), std::vector<float>(total));
    size_t block = 0;
    for (size_t start = 0; start < total; ++block) {
        const uint32_t wanted = std::min(blockFrames[block % blockFrames.size()], mSettings.maxBlockLength);
        const auto frames = uint32_t(std::min<size_t>(wanted, total - start));
        for (uint32_t c = 0; c < inputChannels(); ++c) {
            std::copy_n(input[c].begin() + ptrdiff_t(start), frames, mPortBuffers[mPorts.audioInputs[c]].begin());
        }
        run(frames);
        for (uint32_t c = 0; c < outputChannels(); ++c) {
            std::copy_n(mOutputs[c], frames, output[c].begin() + ptrdiff_t(start));
        }
        start += frames;
    }
    return output;
}

Signal PluginInstance::process(const Signal& input, uint32_t blockFrames) {
    return process(input, std::span<const uint32_t>(&blockFrames, 1));
}

const LV2_State_Interface* PluginInstance::stateInterface() const {
    return static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(mInstance, LV2_STATE__interface));
}

PluginState PluginInstance::saveState() {
    PluginState state{mControls, {}};
    const LV2_State_Interface* interface = stateInterface();
    if (interface == nullptr || interface->save == nullptr) return state;
    const auto store = [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                          uint32_t flags) -> LV2_State_Status {
        const auto* bytes = static_cast<const uint8_t*>(value);
        static_cast<PluginState*>(handle)->properties.push_back({key, type, flags, {bytes, bytes + size}});
        return LV2_STATE_SUCCESS;
    };
    interface->save(lilv_instance_get_handle(mInstance), store, &state, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                    mFeatures.data());
    performWork();
    return state;
}

LV2_State_Status PluginInstance::restoreProperties(const std::vector<StateProperty>& properties) {
    const LV2_State_Interface* interface = stateInterface();
    if (interface == nullptr || interface->restore == nullptr) return LV2_STATE_SUCCESS;
    const auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void* {
        for (const StateProperty& property : *static_cast<const std::vector<StateProperty>*>(handle)) {
            if (property.key != key) continue;
            *size = property.value.size();
            *type = property.type;
            *flags = property.flags;
            return property.value.data();
        }
        return nullptr;
    };
    auto* handle = const_cast<std::vector<StateProperty>*>(&properties);
    const LV2_State_Status status =
        interface->restore(lilv_instance_get_handle(mInstance), retrieve, handle, LV2_STATE_IS_POD, mFeatures.data());
    performWork();
    return status;
}

LV2_State_Status PluginInstance::restoreState(const PluginState& state) {
    for (const uint32_t index : mPorts.controlInputs) {
        if (index < state.controls.size()) mControls[index] = state.controls[index];
    }
    return restoreProperties(state.properties);
}

} // namespace mirel::lv2host
