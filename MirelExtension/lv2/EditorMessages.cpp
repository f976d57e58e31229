// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/EditorMessages.h"

#include <lv2/atom/util.h>

#include <array>
#include <cmath>
#include <cstring>

namespace mirel::lv2 {

namespace {

/// The values of one curve point in a curve message: its frequency, then its delay.
constexpr uint32_t kValuesPerPoint = 2;

bool isObject(const LV2_Atom& atom, const LV2Uris& uris) noexcept {
    return (atom.type == uris.atomObject || atom.type == uris.atomBlank) && atom.size >= sizeof(LV2_Atom_Object_Body);
}

/// The value of `key` in `object`, when the property and its value lie wholly inside the object.
const LV2_Atom* property(const LV2_Atom_Object& object, LV2_URID key) noexcept {
    const auto* body = reinterpret_cast<const uint8_t*>(&object.body);
    const uint32_t size = object.atom.size;
    for (uint32_t offset = sizeof(LV2_Atom_Object_Body); offset + sizeof(LV2_Atom_Property_Body) <= size;) {
        const auto* found = reinterpret_cast<const LV2_Atom_Property_Body*>(body + offset);
        const uint32_t end = offset + uint32_t(sizeof(LV2_Atom_Property_Body));
        if (found->value.size > size - end) return nullptr;
        if (found->key == key) return &found->value;
        offset += lv2_atom_pad_size(uint32_t(sizeof(LV2_Atom_Property_Body)) + found->value.size);
    }
    return nullptr;
}

/// The floats of a vector atom, or nothing when `atom` is not a vector of floats.
std::optional<std::span<const float>> floatsOf(const LV2_Atom* atom, const LV2Uris& uris) noexcept {
    if (atom == nullptr || atom->type != uris.atomVector || atom->size < sizeof(LV2_Atom_Vector_Body)) return {};
    const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(atom);
    if (vector->body.child_type != uris.atomFloat || vector->body.child_size != sizeof(float)) return {};
    const uint32_t bytes = atom->size - uint32_t(sizeof(LV2_Atom_Vector_Body));
    if (bytes % sizeof(float) != 0) return {};
    return std::span<const float>(reinterpret_cast<const float*>(&vector->body + 1), bytes / sizeof(float));
}

/// A curve from its pairs of values: at most 32 points of finite numbers.
std::optional<CurveData> curveOf(std::span<const float> values) noexcept {
    if (values.size() % kValuesPerPoint != 0 || values.size() > kValuesPerPoint * size_t(kMaxCurvePoints)) return {};
    CurveData curve;
    for (size_t i = 0; i < values.size(); i += kValuesPerPoint) {
        const CurvePoint point{values[i], values[i + 1]};
        if (!std::isfinite(point.freq) || !std::isfinite(point.delay)) return {};
        curve.points[size_t(curve.count++)] = point;
    }
    return curve;
}

EditorMessage readCurve(const LV2_Atom_Object& object, const LV2Uris& uris) noexcept {
    const auto values = floatsOf(property(object, uris.curvePoints), uris);
    return {EditorMessage::Kind::curveSet, values ? curveOf(*values) : std::nullopt, {}, {}};
}

bool namesCurve(const LV2_Atom* subject, const LV2Uris& uris) noexcept {
    return subject != nullptr && subject->type == uris.atomUrid && subject->size >= sizeof(LV2_URID) &&
           reinterpret_cast<const LV2_Atom_URID*>(subject)->body == uris.spectralCurve;
}

EditorMessage readPatch(const LV2_Atom_Object& object, const LV2Uris& uris) noexcept {
    const LV2_Atom* subject = property(object, uris.patchProperty);
    // A get without a property asks for every property: hosts send one after they restored a
    // state or a preset, and to learn the values of those the plug-in lists as readable. The
    // curve is the only one.
    if (subject != nullptr && !namesCurve(subject, uris)) return {};
    return {EditorMessage::Kind::curveGet, {}, {}, {}};
}

/// A host's text of the curve: its characters as they lie in the string atom, up to its null.
EditorMessage readHostText(const LV2_Atom_Object& object, const LV2Uris& uris) noexcept {
    if (!namesCurve(property(object, uris.patchProperty), uris)) return {};
    const LV2_Atom* value = property(object, uris.patchValue);
    if (value == nullptr || value->type != uris.atomString) return {};
    const auto* characters = reinterpret_cast<const char*>(value + 1);
    return {EditorMessage::Kind::curveText, {}, {}, std::string_view(characters, strnlen(characters, value->size))};
}

EditorMessage readSnapshot(const LV2_Atom_Object& object, const LV2Uris& uris) noexcept {
    const auto ratings = floatsOf(property(object, uris.ratings), uris);
    if (!ratings) return {};
    return {EditorMessage::Kind::snapshot, {}, *ratings, {}};
}

} // namespace

bool forgeCurveSet(LV2_Atom_Forge& forge, const LV2Uris& uris, std::span<const CurvePoint> curve) noexcept {
    if (curve.size() > size_t(kMaxCurvePoints)) return false;
    std::array<float, kValuesPerPoint * kMaxCurvePoints> values{};
    for (size_t i = 0; i < curve.size(); ++i) {
        values[kValuesPerPoint * i] = curve[i].freq;
        values[kValuesPerPoint * i + 1] = curve[i].delay;
    }
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, uris.curve)) return false;
    lv2_atom_forge_key(&forge, uris.curvePoints);
    const bool written = lv2_atom_forge_vector(&forge, sizeof(float), uris.atomFloat,
                                               uint32_t(kValuesPerPoint * curve.size()), values.data()) != 0;
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

bool forgeCurveText(LV2_Atom_Forge& forge, const LV2Uris& uris, std::string_view text) noexcept {
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, uris.patchSet)) return false;
    lv2_atom_forge_key(&forge, uris.patchProperty);
    lv2_atom_forge_urid(&forge, uris.spectralCurve);
    lv2_atom_forge_key(&forge, uris.patchValue);
    const bool written = lv2_atom_forge_string(&forge, text.data(), uint32_t(text.size())) != 0;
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
    const LV2_URID type = object.body.otype;
    if (type == uris.curve) return readCurve(object, uris);
    if (type == uris.patchGet) return readPatch(object, uris);
    if (type == uris.patchSet) return readHostText(object, uris);
    if (type == uris.editorOn) return {EditorMessage::Kind::editorOn, {}, {}, {}};
    if (type == uris.editorOff) return {EditorMessage::Kind::editorOff, {}, {}, {}};
    if (type == uris.curveReceived) return {EditorMessage::Kind::curveReceived, {}, {}, {}};
    if (type == uris.classificationSnapshot) return readSnapshot(object, uris);
    return {};
}

} // namespace mirel::lv2
