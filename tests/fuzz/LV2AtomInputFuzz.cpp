// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The plug-in's atom input as a host or an editor could fill it: a real instance (stereo or
// mono) runs several blocks, each with an atom sequence built from the fuzzer's bytes and
// control values of any kind, then a few blocks without events. Each sequence sits alone in an
// allocation exactly as long as the host declares it, so reading past it is an error
// AddressSanitizer reports. Every output sample is finite (the input is), and the notify
// output stays inside the room the host gave it.
#include "fuzz/FuzzAtoms.h"
#include "fuzz/FuzzCheck.h"
#include "plugin/ParameterDescription.h"
#include "lv2/PluginVariants.h"
#include "lv2/PortLayout.h"
#include "lv2host/UridMap.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

extern "C" const LV2_Descriptor* lv2_descriptor(uint32_t index);

namespace {

using namespace mirel;

constexpr int32_t kMaxBlockLength = 4096;
constexpr int32_t kNominalBlockLength = 512;
constexpr double kSampleRate = 48000.0;
constexpr int kMostBlocks = 4;
/// Most blocks are short (the signal path's cost is not what is fuzzed here); now and then one
/// is as long as the host allows.
constexpr uint32_t kShortBlock = 600;
/// Frames run without events after the sequences: more than the wet path's latency and a hop,
/// so what the messages changed reaches the output.
constexpr uint32_t kFramesAfter = 2048 + 512;
constexpr uint32_t kNotifyBytes = 16384;
constexpr float kNoiseLevel = 0.5f;
/// The input's noise: a linear congruential generator (the common 32-bit constants), its state
/// read as a signed fraction.
constexpr uint32_t kNoiseMultiplier = 1664525u;
constexpr uint32_t kNoiseIncrement = 1013904223u;
constexpr float kNoiseScale = 1.0f / 2147483648.0f;

/// The host side of the instance: URIDs and the options it offers.
struct FuzzHost {
    lv2host::UridMap urids;
    fuzz::FuzzUrids atoms = fuzz::mapFuzzUrids(urids.mapFeature);
    const int32_t maxBlock = kMaxBlockLength;
    const int32_t nominalBlock = kNominalBlockLength;
    std::vector<LV2_Options_Option> options{
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), atoms.atomInt, &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), atoms.atomInt,
         &nominalBlock},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    LV2_Feature mapFeature{LV2_URID__map, &urids.mapFeature};
    LV2_Feature unmapFeature{LV2_URID__unmap, &urids.unmapFeature};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, options.data()};
    const LV2_Feature* features[4]{&mapFeature, &unmapFeature, &optionsFeature, nullptr};
};

/// One instance and the buffers of all its ports.
class FuzzedInstance {
public:
    FuzzedInstance(const LV2_Descriptor& descriptor, const FuzzHost& host)
        : mDescriptor(descriptor),
          mLayout{lv2::findPluginVariant(descriptor.URI)->channels, uint32_t(parameterSpecs().allParameters().size())},
          mInputs(mLayout.channels, std::vector<float>(kMaxBlockLength)),
          mOutputs(mLayout.channels, std::vector<float>(kMaxBlockLength)),
          mControls(mLayout.parameterCount) {
        mHandle = descriptor.instantiate(&descriptor, kSampleRate, "", host.features);
        fuzz::check(mHandle != nullptr, "the plug-in instantiates");
        for (uint32_t c = 0; c < mLayout.channels; ++c) {
            descriptor.connect_port(mHandle, mLayout.audioInput(c), mInputs[c].data());
            descriptor.connect_port(mHandle, mLayout.audioOutput(c), mOutputs[c].data());
        }
        descriptor.connect_port(mHandle, mLayout.enabledInput(), &mEnabled);
        descriptor.connect_port(mHandle, mLayout.latencyOutput(), &mLatency);
        const auto parameters = parameterSpecs().allParameters();
        for (uint32_t i = 0; i < mLayout.parameterCount; ++i) {
            mControls[i] = parameters[i]->defaultValue;
            descriptor.connect_port(mHandle, mLayout.parameterInput(i), &mControls[i]);
        }
        descriptor.activate(mHandle);
    }
    ~FuzzedInstance() {
        mDescriptor.deactivate(mHandle);
        mDescriptor.cleanup(mHandle);
    }

    /// Control values of any kind: defaults, range ends, values inside, any bit pattern.
    void fuzzControls(FuzzedDataProvider& in) {
        const auto parameters = parameterSpecs().allParameters();
        for (uint32_t i = 0; i < mLayout.parameterCount && in.ConsumeBool(); ++i) {
            const ParameterSpec& parameter = *parameters[i];
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: mControls[i] = parameter.minValue; break;
            case 1: mControls[i] = parameter.maxValue; break;
            case 2: mControls[i] = in.ConsumeFloatingPointInRange(parameter.minValue, parameter.maxValue); break;
            default: {
                const auto bits = in.ConsumeIntegral<uint32_t>();
                std::memcpy(&mControls[i], &bits, sizeof(float));
            }
            }
        }
        if (fuzz::oneIn(in, fuzz::kRarely)) mEnabled = in.ConsumeFloatingPoint<float>();
    }

    /// One run over `frames` frames of noise, `events` on the atom input (`notify` its own
    /// buffer, or none when the host hands both atom ports the same one).
    void run(uint32_t frames, uint8_t* events, std::vector<uint64_t>* notify) {
        for (auto& channel : mInputs)
            for (uint32_t i = 0; i < frames; ++i) channel[i] = kNoiseLevel * nextNoise();
        mDescriptor.connect_port(mHandle, mLayout.controlInput(), events);
        if (notify) {
            auto* output = reinterpret_cast<LV2_Atom*>(notify->data());
            output->size = uint32_t(notify->size() * sizeof(uint64_t) - sizeof(LV2_Atom));
            output->type = 0;
        }
        mDescriptor.connect_port(mHandle, mLayout.notifyOutput(), notify ? notify->data() : static_cast<void*>(events));
        mDescriptor.run(mHandle, frames);
        for (const auto& channel : mOutputs)
            for (uint32_t i = 0; i < frames; ++i) fuzz::check(std::isfinite(channel[i]), "every output sample is finite");
        if (notify) {
            const auto* output = reinterpret_cast<const LV2_Atom*>(notify->data());
            fuzz::check(sizeof(LV2_Atom) + output->size <= notify->size() * sizeof(uint64_t),
                        "the notify output stays inside its buffer");
        }
    }

private:
    float nextNoise() {
        mNoise = mNoise * kNoiseMultiplier + kNoiseIncrement;
        return float(int32_t(mNoise)) * kNoiseScale;
    }

    const LV2_Descriptor& mDescriptor;
    lv2::PortLayout mLayout;
    LV2_Handle mHandle = nullptr;
    std::vector<std::vector<float>> mInputs;
    std::vector<std::vector<float>> mOutputs;
    std::vector<float> mControls;
    float mEnabled = 1.0f;
    float mLatency = 0.0f;
    uint32_t mNoise = 1;
};

/// The sequence as the host declares it: now and then shorter than what its events claim.
std::vector<uint8_t> declaredSequence(FuzzedDataProvider& in, const fuzz::FuzzUrids& urids, uint32_t frames) {
    std::vector<uint8_t> bytes;
    fuzz::FuzzAtomWriter(in, urids).sequence(bytes, frames);
    if (fuzz::oneIn(in, fuzz::kRarely)) {
        bytes.resize(in.ConsumeIntegralInRange<size_t>(sizeof(LV2_Atom), bytes.size()));
        const auto size = uint32_t(bytes.size() - sizeof(LV2_Atom));
        std::memcpy(bytes.data(), &size, sizeof size);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzHost host;
    FuzzedDataProvider in(data, size);
    FuzzedInstance instance(*lv2_descriptor(in.ConsumeBool() ? 0 : 1), host);
    std::vector<uint64_t> notify(kNotifyBytes / sizeof(uint64_t));
    const int blocks = in.ConsumeIntegralInRange<int>(1, kMostBlocks);
    for (int block = 0; block < blocks; ++block) {
        const auto frames = in.ConsumeIntegralInRange<uint32_t>(0, in.ConsumeBool() ? kShortBlock : kMaxBlockLength);
        const bool sharedAtomBuffer = fuzz::oneIn(in, fuzz::kRarely);
        instance.fuzzControls(in);
        const std::vector<uint8_t> sequence = declaredSequence(in, host.atoms, frames);
        // Exactly as long as declared: a read past it leaves the allocation.
        const std::unique_ptr<uint8_t[]> guarded(new uint8_t[sequence.size()]);
        std::memcpy(guarded.get(), sequence.data(), sequence.size());
        instance.run(frames, guarded.get(), sharedAtomBuffer ? nullptr : &notify);
    }
    const LV2_Atom_Sequence none{{sizeof(LV2_Atom_Sequence_Body), host.atoms.atomSequence}, {0, 0}};
    const auto guarded = std::make_unique<LV2_Atom_Sequence>(none);
    instance.run(kFramesAfter, reinterpret_cast<uint8_t*>(guarded.get()), &notify);
    return 0;
}
