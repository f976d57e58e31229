// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The host's tempo as it arrives on the atom input (time:Position objects), and the
// musical-context callback through which the audio unit reads it at every render call.

#include "au/AURenderBlock.h"
#include "lv2/LV2Uris.h"

#include <lv2/atom/atom.h>

namespace mirel::lv2 {

/// The last tempo the host sent; unknown until a time:Position with beats per minute arrived.
struct HostTempo {
    double beatsPerMinute = 120.0;
    bool known = false;
};

/// Takes the beats per minute of every time:Position in `sequence`; MIDI and every other event
/// is accepted and ignored. Render thread: neither allocates nor blocks.
void readTempo(const LV2_Atom_Sequence* sequence, const LV2Uris& uris, HostTempo& tempo) noexcept;

/// A musical-context callback reporting `tempo`, or false while no tempo has arrived. It refers
/// to `tempo`, which must outlive it; made once at instantiation, called on the render thread.
AUHostMusicalContextBlock musicalContextFor(const HostTempo& tempo);

} // namespace mirel::lv2
