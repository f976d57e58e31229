// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "EditorMessages.h"

#include "AtomBounds.h"
#include "CurveMessageText.h"

#include <lv2/atom/util.h>

namespace mirel::lv2 {

namespace {

/// Room for the curve's text on the stack.
constexpr size_t kCurveTextCapacity = 1536;

bool isObject(const LV2_Atom& atom, const LV2Uris& uris) noexcept {
    return atom.type == uris.atomObject || atom.type == uris.atomBlank;
}

EditorMessage readPatch(const LV2_Atom_Object& object, const LV2Uris& uris) noexcept {
    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    lv2_atom_object_get(&object, uris.patchProperty, &property, uris.patchValue, &value, 0);
    // A get without a property asks for every property: hosts send one after they restored a
    // state or a preset, and to learn the values of those the plug-in lists as readable. The
    // curve is the only one.
    if (object.body.otype == uris.patchGet && property == nullptr) return {EditorMessage::Kind::curveGet, {}, {}};
    if (property == nullptr || property->type != uris.atomUrid || !bodyHolds<LV2_URID>(*property) ||
        reinterpret_cast<const LV2_Atom_URID*>(property)->body != uris.spectralCurve)
        return {};
    if (object.body.otype == uris.patchGet) return {EditorMessage::Kind::curveGet, {}, {}};
    if (value == nullptr || value->type != uris.atomString) return {};
    const char* text = static_cast<const char*>(LV2_ATOM_BODY_CONST(value));
    std::string_view curve(text, value->size);
    while (!curve.empty() && curve.back() == '\0') curve.remove_suffix(1);
    return {EditorMessage::Kind::curveSet, curve, {}};
}

EditorMessage readSnapshot(const LV2_Atom_Object& object, const LV2Uris& uris) noexcept {
    const LV2_Atom* ratings = nullptr;
    lv2_atom_object_get(&object, uris.ratings, &ratings, 0);
    if (ratings == nullptr || ratings->type != uris.atomVector || !bodyHolds<LV2_Atom_Vector_Body>(*ratings)) return {};
    const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(ratings);
    if (vector->body.child_type != uris.atomFloat || vector->body.child_size != sizeof(float)) return {};
    const auto count = (vector->atom.size - sizeof(LV2_Atom_Vector_Body)) / sizeof(float);
    const auto* first = reinterpret_cast<const float*>(&vector->body + 1);
    return {EditorMessage::Kind::snapshot, {}, {first, count}};
}

} // namespace

bool forgeCurveSet(LV2_Atom_Forge& forge, const LV2Uris& uris, std::span<const CurvePoint> curve) noexcept {
    char text[kCurveTextCapacity];
    const auto length = writeCurveText(curve, text, sizeof text);
    if (!length) return false;
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, uris.patchSet)) return false;
    lv2_atom_forge_key(&forge, uris.patchProperty);
    lv2_atom_forge_urid(&forge, uris.spectralCurve);
    lv2_atom_forge_key(&forge, uris.patchValue);
    const bool written = lv2_atom_forge_string(&forge, text, uint32_t(*length)) != 0;
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

bool forgeCurveGet(LV2_Atom_Forge& forge, const LV2Uris& uris) noexcept {
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, uris.patchGet)) return false;
    lv2_atom_forge_key(&forge, uris.patchProperty);
    const bool written = lv2_atom_forge_urid(&forge, uris.spectralCurve) != 0;
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

namespace {
/// An object of `type` without properties.
bool forgeBareObject(LV2_Atom_Forge& forge, LV2_URID type) noexcept {
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, type)) return false;
    lv2_atom_forge_pop(&forge, &frame);
    return true;
}
} // namespace

bool forgeEditorSwitch(LV2_Atom_Forge& forge, const LV2Uris& uris, bool on) noexcept {
    return forgeBareObject(forge, on ? uris.editorOn : uris.editorOff);
}

bool forgeCurveReceived(LV2_Atom_Forge& forge, const LV2Uris& uris) noexcept {
    return forgeBareObject(forge, uris.curveReceived);
}

bool forgeSnapshot(LV2_Atom_Forge& forge, const LV2Uris& uris, std::span<const float> ratings) noexcept {
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, uris.classificationSnapshot)) return false;
    lv2_atom_forge_key(&forge, uris.ratings);
    const bool written = lv2_atom_forge_vector(&forge, sizeof(float), uris.atomFloat, uint32_t(ratings.size()),
                                               ratings.data()) != 0;
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

EditorMessage readEditorMessage(const LV2_Atom& atom, const LV2Uris& uris) noexcept {
    if (!isObject(atom, uris)) return {};
    const auto& object = reinterpret_cast<const LV2_Atom_Object&>(atom);
    if (!propertiesInside(object)) return {};
    const LV2_URID type = object.body.otype;
    if (type == uris.patchSet || type == uris.patchGet) return readPatch(object, uris);
    if (type == uris.editorOn) return {EditorMessage::Kind::editorOn, {}, {}};
    if (type == uris.editorOff) return {EditorMessage::Kind::editorOff, {}, {}};
    if (type == uris.curveReceived) return {EditorMessage::Kind::curveReceived, {}, {}};
    if (type == uris.classificationSnapshot) return readSnapshot(object, uris);
    return {};
}

} // namespace mirel::lv2
