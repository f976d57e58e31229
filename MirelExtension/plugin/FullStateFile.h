// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The file form of the audio unit's full state: a small JSON document that people can read and
// edit, shared by every tool that saves or restores a session.
//
//   {
//     "format": "mirel-state",
//     "formatVersion": 1,
//     "component": {"type": "aufx", "subtype": "mirl", "manufacturer": "Zvel", "version": 1},
//     "parameters": {"inputGain": 0, "outputGain": 0, "dryWet": 50, ...},
//     "spectralCurve": [{"freq": 20, "delay": 200}, ...]
//   }
//
// Parameters are listed by identifier in the parameter tree's order and units; the curve in
// slot order, frequency in hertz, delay in milliseconds. Every number is written in the fewest
// digits that read back as the same 32-bit float.

#include "au/PropertyList.h"

#include <string>
#include <string_view>

namespace mirel {

inline constexpr std::string_view kFullStateFormat = "mirel-state";
/// The newest form this program writes and reads.
inline constexpr int kFullStateFormatVersion = 1;

/// The document for a full state as `fullState()` returns it (the base state's codes, version
/// and parameters, and "spectralCurve"); other entries are not written. Ends with a newline.
/// Throws `std::runtime_error` when a number is not finite (JSON cannot hold it) or the curve is
/// one the audio unit would not read.
std::string fullStateToJSON(const PropertyList& state);

/// The full state a document holds, for `setFullState()`. Each part is optional: a document
/// without "parameters" or "spectralCurve" restores only what it has. Throws
/// `std::runtime_error` with a one-line message when the text is not JSON (nesting deeper than
/// `kMaxJsonNesting` included, BoundedJson.h), is not a Mirel state of a version this program
/// reads, or has anything of the wrong shape: an unknown key or parameter identifier, a value
/// out of its parameter's range or beyond a 32-bit float, or a curve the state file's rules
/// refuse (`kStateFileCurveRules`, CurveCodec.h).
PropertyList fullStateFromJSON(std::string_view text);

} // namespace mirel
