// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/turtle/PresetTurtle.h"

#include "plugin/CurveCodec.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "lv2/turtle/TurtleText.h"

#include <stdexcept>

namespace mirel::lv2::turtle {

namespace {
/// The curve the unit holds after choosing `preset`, as the state property's JSON text.
std::string curveOf(const AUAudioUnitPreset& preset) {
    const auto unit = makeMirelExtensionAudioUnit();
    if (!unit) throw std::runtime_error("cannot create the audio unit");
    unit->setCurrentPreset(preset);
    const std::optional<std::string> text = curveToText(unit->getSpectralCurve());
    if (!text) throw std::runtime_error("the preset's curve holds a number that is not finite");
    return *text;
}
} // namespace

std::vector<FactoryPreset> factoryPresets() {
    const auto unit = makeMirelExtensionAudioUnit();
    if (!unit) throw std::runtime_error("cannot create the audio unit");
    std::vector<FactoryPreset> presets;
    for (const PluginVariant& plugin : kPluginVariants) {
        for (const AUAudioUnitPreset& preset : unit->factoryPresets()) {
            presets.push_back({std::string(kPresetUriPrefix) + plugin.slug + "-" + slug(preset.name), &plugin,
                               preset.name, curveOf(preset)});
        }
    }
    return presets;
}

std::string presetDescriptions(const std::vector<FactoryPreset>& presets) {
    std::string text = fileHeader("Factory presets: each sets the delay curve and leaves every control as it is.");
    for (const FactoryPreset& preset : presets) {
        text += iri(preset.uri) + "\n" +
                "    a pset:Preset ;\n" +
                "    lv2:appliesTo " + iri(preset.plugin->uri) + " ;\n" +
                "    rdfs:label " + turtle::quoted(preset.label) + " ;\n" +
                "    state:state [\n" +
                "        " + iri(kSpectralCurveUri) + " " + turtle::quoted(preset.curve) + "\n" +
                "    ] .\n\n";
    }
    return text;
}

} // namespace mirel::lv2::turtle
