// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "windows/ValidationView.h"

#include "windows/HostStyle.h"
#include "ui/TextMeasure.h"

namespace mirel::host {

ValidationView::ValidationView(AudioUnitHostModel& hostModel, ui::Observable<bool>& isSheetPresented)
    : mHostModel(hostModel), mIsSheetPresented(isSheetPresented) {
    mObserver = mHostModel.validationResult.observe([this] { setNeedsDisplay(); });
}

ValidationView::~ValidationView() { mHostModel.validationResult.removeObserver(mObserver); }

std::string ValidationView::badgeText(const std::optional<AudioComponentValidationResult>& result) {
    if (!result) return "";
    return *result == AudioComponentValidationResult::passed ? "Validation Passed" : "Validation Failed";
}

ui::Colour ValidationView::badgeFill(AudioComponentValidationResult result) {
    return result == AudioComponentValidationResult::passed ? style::kPassedFill : style::kFailedFill;
}

ui::Size ValidationView::preferredSize() const {
    const std::string text = badgeText(mHostModel.validationResult.get());
    if (text.empty()) return {};
    const ui::Size size = ui::measureText(text, style::bodyFont());
    return {size.width + 2.0 * style::kBadgePadding, size.height + 2.0 * style::kBadgePadding};
}

void ValidationView::draw(ui::Graphics& graphics) {
    const auto& result = mHostModel.validationResult.get();
    if (!result) return;
    const ui::Size size = preferredSize();
    const ui::Rect badge{(bounds().width - size.width) / 2.0, (bounds().height - size.height) / 2.0, size.width, size.height};
    graphics.fill(ui::Path().addRoundedRect(badge, style::kBadgeCornerRadius, true), badgeFill(*result));
    graphics.drawText(badgeText(result), {badge.x + badge.width / 2.0, badge.y + badge.height / 2.0}, style::bodyFont(),
                      style::kBadgeText, ui::TextAlign::centre);
}

bool ValidationView::pointerDown(const ui::PointerEvent& event) {
    return event.button == 1 && mHostModel.validationResult.get().has_value();
}

void ValidationView::pointerUp(const ui::PointerEvent& event) {
    if (bounds().contains(event.location)) mIsSheetPresented = !mIsSheetPresented.get();
}

} // namespace mirel::host
