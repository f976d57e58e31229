// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The messages between the plug-in and its editor on the atom ports, written with an atom forge
// and read back, by both sides. None of this allocates or reads text: the plug-in uses it inside
// `run`. Every message is checked against its own atom's size before it is read.
//
//   editor -> plug-in   mirel:Curve { mirel:curvePoints [freq, delay, freq, delay, ...] }, an
//                                  atom:Vector of at most 32 finite pairs of floats
//                       patch:Get  { patch:property mirel:spectralCurve }
//                       mirel:EditorOn, mirel:EditorOff (snapshots wanted, or no longer)
//   host -> plug-in     patch:Get  {} (every property, the curve: hosts send it after restoring a
//                                  state or a preset, and to learn the readable properties)
//                       patch:Set  { patch:property mirel:spectralCurve ; patch:value "<json>" }
//                                  (a host's generic property controls, scripts: the text is only
//                                  found here, never read; the worker reads it)
//   plug-in -> host     patch:Set  of the curve's text, the answer to a get (CurveTextWorker.h)
//   plug-in -> editor   mirel:Curve (the answer to a get, or a change from outside)
//                       mirel:CurveReceived (the editor's curve arrived: it may send the next)
//                       mirel:ClassificationSnapshot { mirel:ratings [1025 floats] }

#include "kernel/CurveData.h"
#include "lv2/LV2Uris.h"

#include <lv2/atom/forge.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mirel::lv2 {

/// Room the object, property and vector headers around a message's numbers take.
inline constexpr uint32_t kMessageHeadersCapacity = 64;
/// Room the longest curve message takes: 32 pairs of floats, with the object around them.
inline constexpr uint32_t kCurveMessageCapacity = kMessageHeadersCapacity + 2 * kMaxCurvePoints * sizeof(float);
/// A receipt for the editor's curve: an object without properties.
inline constexpr uint32_t kReceiptMessageCapacity = 64;
/// A snapshot message: 1025 floats and the object around them.
inline constexpr uint32_t kSnapshotMessageCapacity = 4096 + 256;
/// The notify port's minimum size, declared to hosts: a snapshot, a curve and the sequence.
inline constexpr uint32_t kNotifyBufferSize = 8192;
/// The control input's minimum size, declared to hosts: some size their queue of the editor's
/// messages by it, and that queue fills while they do not run the plug-in (a few asks, curves).
inline constexpr uint32_t kControlBufferSize = 8192;

struct EditorMessage {
    enum class Kind { other, curveSet, curveGet, curveText, editorOn, editorOff, curveReceived, snapshot } kind = Kind::other;
    /// The points of a curve message; nothing when it is malformed (refused): not a vector of
    /// float pairs, more than 32 of them, or a value that is not finite.
    std::optional<CurveData> curve;
    std::span<const float> ratings;
    /// The characters of a patch:Set of the curve's text, up to its first null or the string
    /// atom's end: still unread JSON, pointing into the message.
    std::string_view text;
};

/// Room a patch:Set of the curve's text takes around its characters (and their null).
inline constexpr uint32_t kCurveTextHeadersCapacity = kMessageHeadersCapacity;

/// Each returns false when the forge ran out of room.
bool forgeCurveSet(LV2_Atom_Forge& forge, const LV2Uris& uris, std::span<const CurvePoint> curve) noexcept;
bool forgeCurveGet(LV2_Atom_Forge& forge, const LV2Uris& uris) noexcept;
/// patch:Set of mirel:spectralCurve with `text` as its atom:String value.
bool forgeCurveText(LV2_Atom_Forge& forge, const LV2Uris& uris, std::string_view text) noexcept;
bool forgeEditorSwitch(LV2_Atom_Forge& forge, const LV2Uris& uris, bool on) noexcept;
bool forgeCurveReceived(LV2_Atom_Forge& forge, const LV2Uris& uris) noexcept;
bool forgeSnapshot(LV2_Atom_Forge& forge, const LV2Uris& uris, std::span<const float> ratings) noexcept;

/// What `atom` says, if it is one of the messages above.
EditorMessage readEditorMessage(const LV2_Atom& atom, const LV2Uris& uris) noexcept;

} // namespace mirel::lv2
