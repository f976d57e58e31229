// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Reading atoms from a host or an editor without trusting their sizes: the sizes inside a
// sequence or an object may claim more than the buffer holds (the LV2 iteration macros follow
// them past its end). Only the size the host declared for the whole buffer is trusted. Nothing
// here allocates: the plug-in's `run` reads its input this way.

#include <lv2/atom/atom.h>

#include <cstdint>

namespace mirel::lv2 {

namespace detail {
constexpr uint64_t kAtomAlignment = 8;
constexpr uint64_t padded(uint64_t size) noexcept { return (size + kAtomAlignment - 1) & ~(kAtomAlignment - 1); }
} // namespace detail

/// Calls `visit` with each event of `sequence` whose header and body lie inside the sequence's
/// declared size, in order; stops at the first one that does not.
template <typename Visit> void forEachEventInside(const LV2_Atom_Sequence& sequence, Visit&& visit) noexcept {
    const auto* body = reinterpret_cast<const uint8_t*>(&sequence.body);
    const uint64_t size = sequence.atom.size;
    for (uint64_t at = sizeof(LV2_Atom_Sequence_Body); at < size;) {
        if (size - at < sizeof(LV2_Atom_Event)) return;
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(body + at);
        if (size - at - sizeof(LV2_Atom_Event) < event->body.size) return;
        visit(*event);
        at += detail::padded(sizeof(LV2_Atom_Event) + event->body.size);
    }
}

/// Whether every property of `object` (its key, context and value with the value's body) lies
/// inside the object's own size, which the caller knows to lie inside the buffer.
inline bool propertiesInside(const LV2_Atom_Object& object) noexcept {
    const uint64_t size = object.atom.size;
    if (size < sizeof(LV2_Atom_Object_Body)) return false;
    const auto* body = reinterpret_cast<const uint8_t*>(&object.body);
    for (uint64_t at = sizeof(LV2_Atom_Object_Body); at < size;) {
        if (size - at < sizeof(LV2_Atom_Property_Body)) return false;
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(body + at);
        if (size - at - sizeof(LV2_Atom_Property_Body) < property->value.size) return false;
        at += detail::padded(sizeof(LV2_Atom_Property_Body) + property->value.size);
    }
    return true;
}

/// Whether `atom`'s body holds at least a `Body` (a number's value, a vector's header).
template <typename Body> bool bodyHolds(const LV2_Atom& atom) noexcept { return atom.size >= sizeof(Body); }

} // namespace mirel::lv2
