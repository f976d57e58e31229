// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "windows/PlayButton.h"

#include "windows/HostStyle.h"

namespace mirel::host {

namespace {

constexpr int kPrimaryButton = 1;

} // namespace

PlayButton::PlayButton(SimplePlayEngine& engine) : mEngine(engine) {
    mUnitObserver = mEngine.avAudioUnit.observe([this] { setNeedsDisplay(); });
    mPlayingObserver = mEngine.isPlaying.observe([this] { setNeedsDisplay(); });
}

PlayButton::~PlayButton() {
    mEngine.avAudioUnit.removeObserver(mUnitObserver);
    mEngine.isPlaying.removeObserver(mPlayingObserver);
}

void PlayButton::draw(ui::Graphics& graphics) {
    const ui::Rect r = bounds();
    if (r.width <= 0.0 || r.height <= 0.0) return; // hidden
    const double opacity = isAvailable() ? 1.0 : style::kUnavailableOpacity;
    graphics.fill(ui::Path().addRoundedRect(r, style::kButtonCornerRadius, true),
                  style::kButtonFill.withOpacity(opacity));
    graphics.drawText(label(), {r.width / 2.0, r.height / 2.0}, style::bodyFont(),
                      style::kPrimaryText.withOpacity(opacity), ui::TextAlign::centre);
}

bool PlayButton::pointerDown(const ui::PointerEvent& event) { return event.button == kPrimaryButton && isAvailable(); }

void PlayButton::pointerUp(const ui::PointerEvent& event) {
    if (bounds().contains(event.location) && isAvailable()) mEngine.togglePlayback();
}

} // namespace mirel::host
