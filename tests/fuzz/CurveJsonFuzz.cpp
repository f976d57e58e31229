// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The curve's JSON form, of any bytes, gives a property-list value or nothing; a value it gives
// is written as text that reads as the same value.
#include "CurveJson.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mirel;
    const std::optional<PropertyList> value = lv2::propertyListFromJson(fuzz::textOf(data, size));
    if (!value) return 0;
    fuzz::check(lv2::propertyListFromJson(lv2::propertyListToJson(*value)) == value, "a value read writes back the same");
    return 0;
}
