// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "golden/OfflineHost.h"
#include "support/KernelProbe.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace mirel::golden {

namespace {

constexpr uint32_t kChannels = 2;
/// The largest call a host makes here: the audio unit's default maximum.
constexpr uint32_t kMaxCallFrames = 1024;

AUHostMusicalContextBlock musicalContextFor(const std::optional<double>& tempo) {
    if (!tempo) return {};
    return [bpm = *tempo](double* currentTempo, double*, int64_t*, double*, int64_t*, double*) {
        if (currentTempo != nullptr) *currentTempo = bpm;
        return true;
    };
}

} // namespace

OfflineHost::OfflineHost(const GoldenCase& golden, VectorPath path)
    : mUnit(makeMirelExtensionAudioUnit()),
      mDriver(kChannels, kMaxCallFrames,
              [this](int64_t start, std::span<float* const> channels, uint32_t frames) {
                  for (size_t c = 0; c < channels.size(); ++c) {
                      std::copy_n((*mInput)[c].data() + start, frames, channels[c]);
                  }
              }),
      mChanges(golden.changes) {
    if (!mUnit) throw std::runtime_error("the audio unit could not be made");
    MirelExtensionDSPKernel& kernel = mUnit->kernel;
    test::KernelProbe::useVectorPath(kernel, path);
    for (const ParameterSetting& setting : golden.settings) {
        kernel.setParameter(int64_t(setting.address), setting.value);
    }
    if (!golden.curve.empty()) mUnit->setSpectralCurve(golden.curve);

    const AVAudioFormat format{kGoldenSampleRate, kChannels};
    mUnit->inputBusses()[0].setFormat(format);
    mUnit->outputBusses()[0].setFormat(format);
    mUnit->setMaximumFramesToRender(kMaxCallFrames);
    mUnit->setMusicalContextBlock(musicalContextFor(golden.hostTempo));
    if (const OSStatus status = mUnit->allocateRenderResources(); status != noErr) {
        throw std::runtime_error("allocating render resources failed with status " + std::to_string(status));
    }
    mEvents.reserve(mChanges.size());
}

void OfflineHost::renderCall(const Stereo& input, Stereo& output, size_t start, uint32_t frames) {
    mInput = &input;
    mDriver.setSampleTime(int64_t(start));
    const std::array<float*, kChannels> at{output[0].data() + start, output[1].data() + start};
    const AUAudioUnitStatus status = mDriver.renderInto(mUnit->renderBlock(), at, frames, eventsWithin(start, frames));
    if (status != noErr) {
        throw std::runtime_error("render block failed with status " + std::to_string(status));
    }
}

const AURenderEvent* OfflineHost::eventsWithin(size_t start, uint32_t frames) {
    mEvents.clear();
    for (const ParameterChange& change : mChanges) {
        if (change.sampleTime < int64_t(start) || change.sampleTime >= int64_t(start + frames)) continue;
        AUParameterEvent parameter;
        parameter.eventSampleTime = change.sampleTime;
        parameter.eventType = AURenderEventType::parameter;
        parameter.parameterAddress = uint64_t(change.address);
        parameter.value = change.value;
        mEvents.push_back(AURenderEvent{.parameter = parameter});
    }
    for (size_t i = 0; i + 1 < mEvents.size(); ++i) mEvents[i].head.next = &mEvents[i + 1];
    return mEvents.empty() ? nullptr : mEvents.data();
}

Stereo renderGolden(const GoldenCase& golden, const Stereo& input, uint32_t blockSize, VectorPath path) {
    const Stereo padded = withSilenceAppended(input, golden.tailSeconds);
    Stereo output{std::vector<float>(padded[0].size()), std::vector<float>(padded[1].size())};
    auto host = std::make_unique<OfflineHost>(golden, path);
    for (size_t start = 0; start < padded[0].size(); start += blockSize) {
        const auto frames = uint32_t(std::min<size_t>(blockSize, padded[0].size() - start));
        host->renderCall(padded, output, start, frames);
    }
    return output;
}

} // namespace mirel::golden
