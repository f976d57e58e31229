// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AudioComponentDescription.h"

#include <optional>
#include <string_view>

namespace mirel::host {

/// The code of a string of exactly four characters that are four bytes in UTF-8 (so four ASCII
/// characters), packed big-endian; nothing for any other string.
std::optional<FourCharCode> componentCode(std::string_view text);

} // namespace mirel::host
