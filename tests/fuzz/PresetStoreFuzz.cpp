// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The preference store's entry of user presets, of any bytes, decodes or is refused; presets it
// decodes encode again and decode to the same presets.
#include "fuzz/FuzzCheck.h"
#include "plugin/PresetManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mirel;
    const auto presets = decodePresets(fuzz::textOf(data, size));
    if (!presets) return 0;
    const std::optional<std::string> bytes = encodePresets(*presets);
    fuzz::check(bytes.has_value(), "decoded presets encode");
    fuzz::check(decodePresets(*bytes) == presets, "encoded presets decode to the same");
    return 0;
}
