// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-editor/TerminationRequest.h"

#include <csignal>

namespace mirel::tools {

namespace {
// The one place a signal handler can leave its note: process-wide by nature, written only by
// the handler. This program runs a single editor.
volatile std::sig_atomic_t gTerminationRequested = 0;

void noteTermination(int) { gTerminationRequested = 1; }
} // namespace

void noteTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = noteTermination;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool terminationRequested() { return gTerminationRequested != 0; }

} // namespace mirel::tools
