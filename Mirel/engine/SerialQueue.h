// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <mutex>
#include <string>
#include <utility>

namespace mirel::host {

/// A serial queue run synchronously: each piece of work runs on the calling thread, one at a
/// time, so pieces never overlap one another.
class SerialQueue {
public:
    explicit SerialQueue(std::string label) : mLabel(std::move(label)) {}
    const std::string& label() const { return mLabel; }

    template <typename Work>
    auto sync(Work&& work) {
        std::lock_guard lock(mMutex);
        return work();
    }

private:
    std::string mLabel;
    std::recursive_mutex mMutex; // work may call further synchronous work of the same queue
};

} // namespace mirel::host
