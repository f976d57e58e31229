// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AUAudioUnitBus.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "au/PropertyList.h"
#include "mirel-render/RenderOptions.h"

#include <memory>

namespace mirel::tools {

/// The effect as a host sets it up to play `input` from a saved session: the audio unit made by
/// the factory function, then in this order the full state `state` (when given), the options'
/// factory preset, parameters (through the parameter tree) and curve; its buses set to the
/// input's `format`, its largest render call to `options.blockFrames` and
/// the host's tempo (when `options.tempo` is set). Its render resources are allocated last, so
/// that it starts from these settings instead of gliding to them from the defaults. Throws
/// `ToolError` when the effect cannot be made or refuses the format or the allocation.
std::shared_ptr<MirelExtensionAudioUnit> prepareEffect(const AVAudioFormat& format, const RenderOptions& options,
                                                       const PropertyList* state = nullptr);

} // namespace mirel::tools
