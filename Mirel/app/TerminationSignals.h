// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <functional>
#include <thread>

namespace mirel::host {

/// SIGTERM and SIGINT end the application as closing its window does, so that its bridge and
/// validator processes are ended too. Make it before any other thread: the signals are blocked
/// in every thread and taken by a thread of its own, which calls `onSignal`.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::thread mThread;
};

} // namespace mirel::host
