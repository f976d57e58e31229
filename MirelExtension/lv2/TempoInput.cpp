// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/TempoInput.h"

#include "lv2/AtomBounds.h"

#include <lv2/atom/util.h>

#include <cmath>
#include <optional>

namespace mirel::lv2 {

namespace {
bool isObject(const LV2_Atom& atom, const LV2Uris& uris) noexcept {
    return atom.type == uris.atomObject || atom.type == uris.atomBlank;
}

/// The value of a numeric atom; hosts send the tempo as a float, some as a double or integer.
std::optional<double> numberIn(const LV2_Atom* atom, const LV2Uris& uris) noexcept {
    if (atom == nullptr) return std::nullopt;
    if (atom->type == uris.atomFloat && bodyHolds<float>(*atom)) return reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
    if (atom->type == uris.atomDouble && bodyHolds<double>(*atom))
        return reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
    if (atom->type == uris.atomInt && bodyHolds<int32_t>(*atom)) return reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    if (atom->type == uris.atomLong && bodyHolds<int64_t>(*atom))
        return double(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
    return std::nullopt;
}

bool holdsSequence(const LV2_Atom_Sequence* sequence, const LV2Uris& uris) noexcept {
    // The size is checked before the type: a host that cannot send atoms may connect a
    // buffer no bigger than a header.
    return sequence != nullptr && uris.mapped() && sequence->atom.size >= sizeof(LV2_Atom_Sequence_Body) &&
           sequence->atom.type == uris.atomSequence;
}
} // namespace

void readTempo(const LV2_Atom_Sequence* sequence, const LV2Uris& uris, HostTempo& tempo) noexcept {
    if (!holdsSequence(sequence, uris)) return;
    forEachEventInside(*sequence, [&](const LV2_Atom_Event& event) {
        if (!isObject(event.body, uris)) return;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event.body);
        if (!propertiesInside(*object) || object->body.otype != uris.timePosition) return;
        const LV2_Atom* beatsPerMinute = nullptr;
        lv2_atom_object_get(object, uris.timeBeatsPerMinute, &beatsPerMinute, 0);
        const std::optional<double> value = numberIn(beatsPerMinute, uris);
        if (value && std::isfinite(*value)) {
            tempo.beatsPerMinute = *value;
            tempo.known = true;
        }
    });
}

AUHostMusicalContextBlock musicalContextFor(const HostTempo& tempo) {
    return [&tempo](double* currentTempo, double*, int64_t*, double*, int64_t*, double*) {
        if (!tempo.known) return false;
        if (currentTempo != nullptr) *currentTempo = tempo.beatsPerMinute;
        return true;
    };
}

} // namespace mirel::lv2
