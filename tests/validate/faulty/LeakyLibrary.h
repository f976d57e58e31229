// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A library the `dependencyLeak` echo depends on: like some system libraries it keeps a little
// of the heap every time it is loaded, with no plug-in at fault.

namespace mirel::test::faulty {

/// Makes the echo depend on the library (a linker drops libraries nothing calls).
void touchLeakyLibrary();

} // namespace mirel::test::faulty
