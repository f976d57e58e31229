// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/turtle/ManifestTurtle.h"

#include "lv2/EditorUris.h"
#include "lv2/turtle/TurtleText.h"

namespace mirel::lv2::turtle {

std::string manifest(std::string_view binaryName, std::string_view editorBinaryName,
                     const std::vector<FactoryPreset>& presets) {
    std::string text = fileHeader("The Mirel LV2 bundle: its plug-ins and presets.");
    for (const PluginVariant& plugin : kPluginVariants) {
        text += iri(plugin.uri) + "\n" +
                "    a lv2:Plugin ;\n" +
                "    lv2:binary " + iri(binaryName) + " ;\n" +
                "    rdfs:seeAlso <mirel.ttl> , <component.ttl> .\n\n";
    }
    text += iri(kEditorUiUri) + "\n" +
            "    a ui:X11UI ;\n" +
            "    ui:binary " + iri(editorBinaryName) + " ;\n" +
            "    rdfs:seeAlso <mirel.ttl> .\n\n";
    for (const FactoryPreset& preset : presets) {
        text += iri(preset.uri) + "\n" +
                "    a pset:Preset ;\n" +
                "    lv2:appliesTo " + iri(preset.plugin->uri) + " ;\n" +
                "    rdfs:seeAlso <presets.ttl> .\n\n";
    }
    return text;
}

} // namespace mirel::lv2::turtle
