// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Readable failure messages for identifiers, curve points and presets.

#include "plugin/CurveControlPoint.h"
#include "plugin/PresetManager.h"
#include "uuid/UUID.h"

#include <ostream>

namespace mirel {

inline void PrintTo(const UUID& id, std::ostream* out) { *out << id.string(); }

inline void PrintTo(const CurveControlPoint& point, std::ostream* out) {
    *out << "(" << point.id.string() << ", " << point.freq << " Hz, " << point.delay << " ms)";
}

inline void PrintTo(const PresetManager::Preset& preset, std::ostream* out) {
    *out << "{" << preset.id.string() << " \"" << preset.name << "\"" << (preset.isFactory ? " factory" : "");
    for (const CurveControlPoint& point : preset.points) *out << " (" << point.freq << ", " << point.delay << ")";
    *out << "}";
}

} // namespace mirel
