// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

namespace mirel::tools {

/// SIGTERM and SIGINT only note that the program should end; the event loop looks at the note
/// and ends the editor as a closed window would, so the state is still saved.
void noteTerminationSignals();
bool terminationRequested();

} // namespace mirel::tools
