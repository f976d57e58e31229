// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "app/TerminationSignals.h"

#include <pthread.h>
#include <signal.h>

namespace mirel::host {

namespace {

/// Ends the signal thread when the application ends by itself.
constexpr int kStopSignal = SIGUSR2;

sigset_t handledSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, kStopSignal);
    return signals;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) {
    const sigset_t signals = handledSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    mThread = std::thread([signals, onSignal = std::move(onSignal)] {
        int signal = 0;
        while (sigwait(&signals, &signal) == 0) {
            if (signal == kStopSignal) return;
            onSignal();
        }
    });
}

TerminationSignals::~TerminationSignals() {
    pthread_kill(mThread.native_handle(), kStopSignal);
    mThread.join();
}

} // namespace mirel::host
