// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// One instance of the LV2 plug-in: the audio unit it wraps, the host's ports and the render
// plumbing. Everything is made at instantiation; `run` only reads and writes what is here.

#include "lv2/CurveTextWorker.h"
#include "lv2/EditorLink.h"
#include "lv2/LV2Uris.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "lv2/ParameterPorts.h"
#include "lv2/PluginVariants.h"
#include "lv2/PortLayout.h"
#include "lv2/TempoInput.h"

#include <lv2/atom/atom.h>

#include <array>
#include <memory>

namespace mirel::lv2 {

struct MirelLV2Plugin {
    MirelLV2Plugin(const PluginVariant& variant, const std::vector<const ParameterSpec*>& parameters)
        : layout{variant.channels, uint32_t(parameters.size())}, parameters(parameters) {}

    PortLayout layout;
    LV2Uris uris;
    HostTempo tempo;
    std::shared_ptr<MirelExtensionAudioUnit> unit;

    // ---- Ports, as the host connected them --------------------------------------------------
    std::array<const float*, kMaxKernelChannels> audioInputs{};
    std::array<float*, kMaxKernelChannels> audioOutputs{};
    const LV2_Atom_Sequence* controlInput = nullptr;
    LV2_Atom_Sequence* notifyOutput = nullptr;
    const float* enabledInput = nullptr;
    float* latencyOutput = nullptr;
    ParameterPorts parameters;
    /// The editor's messages on the atom ports.
    EditorLink editor;
    /// The curve's text for hosts, read and written on the host's worker thread.
    CurveTextWorker hostText;

    // ---- Render plumbing ----------------------------------------------------------------------
    /// Points the unit's input at the host's input ports, from `renderOffset` on.
    AURenderPullInputBlock pullInput;
    /// The host's output ports, from `renderOffset` on, for one render call.
    AudioBufferList outputList;
    /// Where the current render call starts inside the current `run`.
    uint32_t renderOffset = 0;
    /// The sample time of the next render call, counted from activation.
    double sampleTime = 0.0;
};

} // namespace mirel::lv2
