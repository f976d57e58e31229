// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstddef>
#include <memory>

namespace mirel {

struct LargeBufferFree {
    void operator()(float* p) const noexcept;
};

/// Floats for a large buffer (the delay lines: megabytes), uncleared. Where the system offers
/// huge pages on request, the buffer's whole huge pages ask for them: clearing it then costs a
/// few page faults instead of hundreds, which is most of the time an instance takes to set up.
/// Main thread; throws std::bad_alloc when memory runs out.
using LargeBuffer = std::unique_ptr<float[], LargeBufferFree>;
LargeBuffer allocateLargeBuffer(size_t count);

} // namespace mirel
