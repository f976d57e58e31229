// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdio>

namespace mirel::tools {

/// A one-line progress bar redrawn in place ("\r") on a terminal stream, only when the shown
/// percentage changes; `finish` ends the line.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* stream) : mStream(stream) {}

    void update(double fraction);
    void finish();

private:
    std::FILE* mStream;
    int mShownPercent = -1;
};

} // namespace mirel::tools
