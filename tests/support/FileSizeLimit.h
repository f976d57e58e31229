// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <sys/resource.h>

namespace mirel::test {

/// Makes this process die of SIGXFSZ, without a core file, as soon as it writes a file beyond
/// `bytes`: a crash in the middle of writing, for a death test's child.
inline void crashOnWritesBeyond(rlim_t bytes) {
    const rlimit noCore{0, 0};
    const rlimit fileSize{bytes, bytes};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
}

} // namespace mirel::test
