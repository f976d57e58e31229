// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <lv2/atom/forge.h>

#include <cstdint>

namespace mirel::lv2host {

/// Events a host adds to the sequence inputs that take MIDI, run by run: `write` forges the
/// events of frames [start, start + frames), counted from activation, with times relative to
/// the run. Called on the thread that runs the plug-in: it must not allocate.
class MidiSource {
public:
    virtual ~MidiSource() = default;
    virtual void write(LV2_Atom_Forge& forge, uint64_t start, uint32_t frames) const = 0;
};

} // namespace mirel::lv2host
