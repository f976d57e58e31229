// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What kind of sound source a plug-in is, for the tests that treat them differently: an effect
// has audio inputs; an instrument has none and plays MIDI; a generator has neither and sounds
// on its own.

#include "mirel-validate/ValidationContext.h"

namespace mirel::validate {

bool takesMidi(const lv2host::PluginPorts& ports);
bool isInstrument(const ValidationContext& context);
bool isGenerator(const ValidationContext& context);

} // namespace mirel::validate
