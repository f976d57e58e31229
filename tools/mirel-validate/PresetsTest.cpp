// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// presets: every preset the bundle declares for the plug-in loads, names only control inputs
// the plug-in has, with values in their ranges, and renders finite output once applied.
#include "mirel-validate/PresetLoading.h"
#include "mirel-validate/Renders.h"
#include "mirel-validate/ValidationBattery.h"

namespace mirel::validate {

namespace {
constexpr double kRenderSeconds = 0.5;
}

TestOutcome testPresets(ValidationContext& context) {
    const std::vector<PresetInfo> presets = bundlePresets(context);
    Findings findings;
    for (const PresetInfo& preset : presets) {
        context.note("loading preset " + preset.label);
        auto instance = context.activeInstance();
        const PresetApplication applied = applyPreset(context, *instance, preset);
        const std::string name = "preset \"" + preset.label + "\"";
        if (!applied.loaded) {
            findings.add(name + " does not load");
            continue;
        }
        for (const std::string& problem : applied.problems) findings.add(name + ": " + problem);
        const Signal output = instance->process(
            noise(instance->inputChannels(), framesAt(kRenderSeconds, kTestSampleRate), context.random()), kReferenceBlock);
        if (const auto bad = firstBeyond(output, kOutputBound)) findings.add(name + ": output " + describe(*bad));
    }
    return findings.outcome(presets.empty() ? "no presets" : std::to_string(presets.size()) + " presets load and render");
}

} // namespace mirel::validate
