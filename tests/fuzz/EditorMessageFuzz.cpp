// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// A message on the plug-in's atom input, of any bytes (as a host hands it: an atom that lies
// within its buffer), is read without reading past its atom; a curve it gives holds at most 32
// finite points, and written again it reads back as the same curve.
#include "lv2/EditorMessages.h"
#include "fuzz/FuzzCheck.h"

#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
using namespace mirel;

/// Numbers every URI by a hash of its text (FNV-1a), so that the seeds in corpus/editor_message
/// keep their meaning whatever else the plug-in maps.
LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
    constexpr uint32_t kOffsetBasis = 2166136261u;
    constexpr uint32_t kPrime = 16777619u;
    uint32_t hash = kOffsetBasis;
    for (const char* c = uri; *c != '\0'; ++c) hash = (hash ^ uint8_t(*c)) * kPrime;
    return hash == 0 ? 1 : hash;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LV2_URID_Map map{nullptr, mapUri};
    static const lv2::LV2Uris uris = lv2::mapUris(&map);
    if (size < sizeof(LV2_Atom)) return 0;
    // Exactly the atom's bytes (a host's atom lies within its buffer), in memory of their own, so
    // that a read past them is an error the sanitizer reports; new memory is aligned as a host's.
    LV2_Atom header;
    std::memcpy(&header, data, sizeof header);
    header.size = std::min<uint32_t>(header.size, uint32_t(size - sizeof(LV2_Atom)));
    std::vector<uint8_t> exact(data, data + lv2_atom_total_size(&header));
    std::memcpy(exact.data(), &header, sizeof header);

    const lv2::EditorMessage message = lv2::readEditorMessage(*reinterpret_cast<const LV2_Atom*>(exact.data()), uris);
    if (!message.curve) return 0;
    const auto points = message.curve->used();
    fuzz::check(points.size() <= size_t(kMaxCurvePoints), "a curve holds at most 32 points");
    for (const CurvePoint& point : points)
        fuzz::check(std::isfinite(point.freq) && std::isfinite(point.delay), "a curve holds finite values");

    std::vector<uint64_t> again(lv2::kCurveMessageCapacity / sizeof(uint64_t));
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(again.data()), again.size() * sizeof(uint64_t));
    fuzz::check(lv2::forgeCurveSet(forge, uris, points), "a curve read is written again");
    const lv2::EditorMessage back = lv2::readEditorMessage(*reinterpret_cast<const LV2_Atom*>(again.data()), uris);
    fuzz::check(back.curve && std::ranges::equal(back.curve->used(), points), "a curve written reads back the same");
    return 0;
}
