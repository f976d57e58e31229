// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-render/ProgressBar.h"

#include <algorithm>
#include <string>

namespace mirel::tools {

namespace {
constexpr int kBarWidth = 40;
} // namespace

void ProgressBar::update(double fraction) {
    const int percent = int(std::clamp(fraction, 0.0, 1.0) * 100.0);
    if (percent == mShownPercent) return;
    mShownPercent = percent;
    const int filled = percent * kBarWidth / 100;
    const std::string bar = std::string(size_t(filled), '#') + std::string(size_t(kBarWidth - filled), '.');
    std::fprintf(mStream, "\rrendering [%s] %3d%%", bar.c_str(), percent);
    std::fflush(mStream);
}

void ProgressBar::finish() {
    if (mShownPercent < 0) return;
    std::fputc('\n', mStream);
    std::fflush(mStream);
}

} // namespace mirel::tools
