// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/turtle/PluginTurtle.h"

#include "lv2/EditorMessages.h"
#include "lv2/EditorUris.h"
#include "kernel/KernelConstants.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "lv2/PluginVariants.h"
#include "lv2/PortLayout.h"
#include "lv2/turtle/TurtleText.h"

#include <sstream>

namespace mirel::lv2::turtle {

namespace {
using Unit = AudioUnitParameterUnit;

/// The label Ardour reads as "no generic control for this": its generic editor skips a property
/// (or a port) of this name.
constexpr const char* kHiddenFromGenericControls = "hidden";

std::string groupUri(const std::string& groupIdentifier) { return std::string(MIREL_LV2_URI "#group-") + groupIdentifier; }

/// The units-extension unit of a parameter unit, empty when it has none.
const char* unitFor(Unit unit) {
    switch (unit) {
    case Unit::decibels: return "units:db";
    case Unit::percent: return "units:pc";
    case Unit::hertz: return "units:hz";
    default: return "";
    }
}

std::string audioPort(bool input, uint32_t index, uint32_t channel, uint32_t channels) {
    static const char* const kSides[] = {"left", "right"};
    const std::string direction = input ? "in" : "out";
    const std::string symbol = channels == 1 ? direction : direction + (channel == 0 ? "_l" : "_r");
    std::string name = input ? "In" : "Out";
    if (channels > 1) name += std::string(" ") + (channel == 0 ? "L" : "R");
    std::ostringstream out;
    out << "[\n        a lv2:AudioPort , lv2:" << (input ? "InputPort" : "OutputPort") << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(symbol) << " ;\n"
        << "        lv2:name " << quoted(name);
    if (channels > 1) out << " ;\n        lv2:designation pg:" << kSides[channel];
    out << "\n    ]";
    return out.str();
}

std::string atomPorts(const PortLayout& layout) {
    std::ostringstream out;
    out << "[\n        a lv2:InputPort , atom:AtomPort ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports time:Position , midi:MidiEvent , patch:Message ;\n"
        << "        rsz:minimumSize " << kControlBufferSize << " ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "        lv2:index " << layout.controlInput() << " ;\n"
        << "        lv2:symbol \"control\" ;\n"
        << "        lv2:name \"Control\" ;\n"
        << "        rdfs:comment \"Host tempo (time:Position), the editor's messages, and MIDI, which is accepted and ignored.\"\n"
        << "    ] , [\n        a lv2:OutputPort , atom:AtomPort ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports patch:Message ;\n"
        << "        rsz:minimumSize " << kNotifyBufferSize << " ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "        lv2:index " << layout.notifyOutput() << " ;\n"
        << "        lv2:symbol \"notify\" ;\n"
        << "        lv2:name \"Notify\" ;\n"
        << "        rdfs:comment \"Messages for the editor: the curve and the classification snapshots.\"\n"
        << "    ]";
    return out.str();
}

std::string hostPorts(const PortLayout& layout) {
    std::ostringstream out;
    out << "[\n        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << layout.enabledInput() << " ;\n"
        << "        lv2:symbol \"enabled\" ;\n"
        << "        lv2:name \"Enabled\" ;\n"
        << "        lv2:designation lv2:enabled ;\n"
        << "        lv2:portProperty lv2:toggled ;\n"
        << "        lv2:default 1.0 ;\n        lv2:minimum 0.0 ;\n        lv2:maximum 1.0\n"
        << "    ] , [\n        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << layout.latencyOutput() << " ;\n"
        << "        lv2:symbol \"latency\" ;\n"
        << "        lv2:name \"Latency\" ;\n"
        << "        lv2:designation lv2:latency ;\n"
        << "        lv2:portProperty lv2:reportsLatency , lv2:integer ;\n"
        << "        units:unit units:frame ;\n"
        << "        lv2:minimum 0.0 ;\n        lv2:maximum " << number(float(kLatencySamples)) << "\n"
        << "    ]";
    return out.str();
}

std::string scalePoints(const std::vector<std::string>& labels) {
    std::ostringstream out;
    for (size_t i = 0; i < labels.size(); ++i) {
        out << (i == 0 ? "" : " , ") << "[\n            rdfs:label " << quoted(labels[i]) << " ;\n"
            << "            rdf:value " << number(float(i)) << "\n        ]";
    }
    return out.str();
}

std::string parameterPort(const ParameterSpec& parameter, const std::string& group, uint32_t index) {
    std::ostringstream out;
    out << "[\n        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(parameter.identifier) << " ;\n"
        << "        lv2:name " << quoted(parameter.name) << " ;\n";
    if (!group.empty()) out << "        pg:group " << iri(groupUri(group)) << " ;\n";
    out << "        lv2:default " << number(parameter.defaultValue) << " ;\n"
        << "        lv2:minimum " << number(parameter.minValue) << " ;\n"
        << "        lv2:maximum " << number(parameter.maxValue);
    if (const std::string unit = unitFor(parameter.units); !unit.empty()) out << " ;\n        units:unit " << unit;
    if (parameter.units == Unit::boolean) out << " ;\n        lv2:portProperty lv2:toggled";
    if (parameter.units == Unit::indexed) {
        out << " ;\n        lv2:portProperty lv2:integer";
        if (parameter.valueStrings) {
            out << " , lv2:enumeration ;\n        lv2:scalePoint " << scalePoints(*parameter.valueStrings);
        }
    }
    out << "\n    ]";
    return out.str();
}

/// One port per parameter, in tree order, each in the port group of its parameter group.
void appendParameterPorts(const std::vector<NodeSpec>& nodes, const std::string& group, const PortLayout& layout,
                          uint32_t& next, std::ostringstream& out) {
    for (const NodeSpec& node : nodes) {
        if (const auto* parameter = std::get_if<ParameterSpec>(&node)) {
            out << " , " << parameterPort(*parameter, group, layout.parameterInput(next++));
        } else {
            const auto& child = std::get<ParameterGroupSpec>(node);
            appendParameterPorts(child.children, child.identifier, layout, next, out);
        }
    }
}

std::string componentCodes() {
    const AudioComponentDescription& codes = kMirelComponentDescription;
    return "    zc:type " + quoted(fourCharString(codes.componentType)) + " ;\n" +
           "    zc:subtype " + quoted(fourCharString(codes.componentSubType)) + " ;\n" +
           "    zc:manufacturer " + quoted(fourCharString(codes.componentManufacturer)) + " ;\n";
}

std::string plugin(const PluginVariant& variant, const ParameterTreeSpec& parameters) {
    const PortLayout layout{variant.channels, uint32_t(parameters.allParameters().size())};
    std::ostringstream out;
    out << iri(variant.uri) << "\n"
        << "    a lv2:Plugin , lv2:DelayPlugin ;\n"
        << "    doap:name " << quoted(variant.name) << " ;\n"
        << "    doap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
        << "    lv2:project " << iri(MIREL_LV2_URI) << " ;\n"
        << "    lv2:minorVersion " << MIREL_VERSION_MINOR << " ;\n"
        << "    lv2:microVersion " << MIREL_VERSION_MICRO << " ;\n"
        << "    rdfs:comment \"Real-time spectral delay: every frequency bin is delayed by its own time, "
           "read from a drawn curve, with feedback, modulation, freeze and scatter modes.\" ;\n"
        << componentCodes()
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , state:threadSafeRestore , "
           "work:schedule , log:log ;\n"
        << "    opts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
        << "    lv2:extensionData state:interface , work:interface ;\n"
        << "    ui:ui " << iri(kEditorUiUri) << " ;\n"
        << "    patch:writable " << iri(kSpectralCurveUri) << " ;\n"
        << "    patch:readable " << iri(kSpectralCurveUri) << " ;\n"
        << "    lv2:port ";
    for (uint32_t c = 0; c < variant.channels; ++c) out << audioPort(true, layout.audioInput(c), c, variant.channels) << " , ";
    for (uint32_t c = 0; c < variant.channels; ++c) out << audioPort(false, layout.audioOutput(c), c, variant.channels) << " , ";
    out << atomPorts(layout) << " , " << hostPorts(layout);
    uint32_t next = 0;
    appendParameterPorts(parameters.children, "", layout, next, out);
    out << " .\n\n";
    return out.str();
}

void appendGroups(const std::vector<NodeSpec>& nodes, std::ostringstream& out) {
    for (const NodeSpec& node : nodes) {
        const auto* group = std::get_if<ParameterGroupSpec>(&node);
        if (group == nullptr) continue;
        out << iri(groupUri(group->identifier)) << "\n"
            << "    a pg:Group , pg:InputGroup ;\n"
            << "    lv2:symbol " << quoted(group->identifier) << " ;\n"
            << "    rdfs:label " << quoted(group->name) << " .\n\n";
        appendGroups(group->children, out);
    }
}

/// The project both plug-ins belong to, with its maintainers.
std::string project() {
    return iri(MIREL_LV2_URI) +
           "\n    a doap:Project ;\n"
           "    doap:name \"Mirel\" ;\n"
           "    doap:maintainer [ a foaf:Person ; foaf:name \"The Mirel developers\" ] .\n\n";
}

/// The editor: an X11 user interface, embedded in the host's window, driven by the host's idle
/// calls, with the notify port's messages forwarded to it. They are atom:Object (what the forge
/// writes): hosts that forward only the declared type must be told that one. It has one size:
/// jalv, Ardour and Qtractor look for ui:noUserResize among its optional features to keep the
/// widget around it at that size, out of the user's resizing. A host's ui:scaleFactor option
/// sets its device pixels per point.
std::string editor() {
    std::ostringstream out;
    out << iri(kEditorUiUri) << "\n"
        << "    a ui:X11UI ;\n"
        << "    lv2:optionalFeature ui:noUserResize ;\n"
        << "    lv2:requiredFeature urid:map , ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:parent , ui:resize , ui:touch , opts:options ;\n"
        << "    opts:supportedOption ui:scaleFactor ;\n"
        << "    lv2:extensionData ui:idleInterface , ui:showInterface ;\n"
        << "    ui:portNotification ";
    for (size_t i = 0; i < kPluginVariants.size(); ++i) {
        const PortLayout layout{kPluginVariants[i].channels, 0};
        out << (i == 0 ? "" : " , ") << "[\n        ui:plugin " << iri(kPluginVariants[i].uri) << " ;\n"
            << "        ui:portIndex " << layout.notifyOutput() << " ;\n"
            << "        ui:notifyType atom:Object\n    ]";
    }
    out << " .\n\n";
    return out.str();
}

/// The curve: the key of the plug-in's state, and the property a patch:Get asks for (the plug-in
/// answers with the curve's own message of numbers, EditorUris.h, and, through the host's worker,
/// with its text; a host's patch:Set of the text is read on the worker too). The plug-in lists it as
/// writable (the one list Ardour 7 and 8 read: a patch:Set of a property not in it is warned
/// about) and as readable. Its label keeps it out of Ardour's generic controls: the editor is the
/// place to change the curve, not a text field; the plug-in's render thread reads no text.
std::string curveParameter() {
    return iri(kSpectralCurveUri) +
           "\n    a lv2:Parameter ;\n"
           "    rdfs:label " + quoted(kHiddenFromGenericControls) + " ;\n"
           "    rdfs:range atom:String ;\n"
           "    rdfs:comment \"The delay curve in the plug-in state: JSON text holding a list of objects "
           "{\\\"freq\\\": hertz, \\\"delay\\\": milliseconds}, one per curve point in curve order, "
           "numbers that read back as the same 32-bit floats.\" .\n";
}
} // namespace

std::string pluginDescriptions(const ParameterTreeSpec& parameters) {
    std::ostringstream out;
    out << fileHeader("The Mirel LV2 plug-ins: stereo and mono.");
    for (const PluginVariant& variant : kPluginVariants) out << plugin(variant, parameters);
    out << project();
    appendGroups(parameters.children, out);
    out << editor();
    out << curveParameter();
    return out.str();
}

} // namespace mirel::lv2::turtle
