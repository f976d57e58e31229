// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/EditorProgrammingError.h"

#include <cstdio>
#include <cstdlib>

namespace mirel {

void stopForProgrammingError(std::string_view message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace mirel
