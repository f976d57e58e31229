// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/HoverTooltip.h"

#include "ui/TextMeasure.h"

#include <algorithm>

namespace mirel::ui {

namespace {
constexpr double kOutlineWidth = 1.0;
} // namespace

void HoverTooltip::begin(std::string text, Rect anchor, Rect limits, double now) {
    mText = std::move(text);
    mRestingSince = now;
    mResting = true;
    mToldVisible = false;
    mLines = mText.empty() ? std::vector<std::string>{} : wrappedLines(mText, limits.width - 2.0 * mStyle.paddingX, mStyle.font);
    mLineHeight = measureText("Ag", mStyle.font).height;
    double widest = 0.0;
    for (const std::string& line : mLines) widest = std::max(widest, measureText(line, mStyle.font).width);
    const double width = std::min(widest + 2.0 * mStyle.paddingX, limits.width);
    const double height = mLineHeight * double(mLines.size()) + 2.0 * mStyle.paddingY;
    const double rightAligned = anchor.x + anchor.width - width;
    const double x = std::clamp(rightAligned, limits.x, limits.x + limits.width - width);
    mFrame = {x, anchor.y + anchor.height + mStyle.gap, width, height};
}

bool HoverTooltip::isVisible(double now) const {
    return mResting && !mLines.empty() && now - mRestingSince >= delaySeconds;
}

bool HoverTooltip::appearedSince(double now) {
    const bool visible = isVisible(now);
    const bool appeared = visible && !mToldVisible;
    mToldVisible = visible;
    return appeared;
}

void HoverTooltip::draw(Graphics& graphics, double now) const {
    if (!isVisible(now)) return;
    const Path shape = Path().addRoundedRect(mFrame, mStyle.cornerRadius, true);
    graphics.fill(shape, mStyle.fill);
    graphics.stroke(shape, mStyle.outline, {.width = kOutlineWidth});
    double middle = mFrame.y + mStyle.paddingY + mLineHeight / 2.0;
    for (const std::string& line : mLines) {
        graphics.drawText(line, {mFrame.x + mStyle.paddingX, middle}, mStyle.font, mStyle.text);
        middle += mLineHeight;
    }
}

} // namespace mirel::ui
