// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The validation badge: nothing until a validation has finished, then "Validation Passed" on
// green or "Validation Failed" on red; a click presents or dismisses the sheet with the text.

#include "model/AudioUnitHostModel.h"
#include "ui/View.h"

namespace mirel::host {

class ValidationView : public ui::View {
public:
    ValidationView(AudioUnitHostModel& hostModel, ui::Observable<bool>& isSheetPresented);
    ~ValidationView() override;

    /// The badge's text and fill for a result; empty text while there is none.
    static std::string badgeText(const std::optional<AudioComponentValidationResult>& result);
    static ui::Colour badgeFill(AudioComponentValidationResult result);
    /// The badge's size for its text (nothing while there is no result).
    ui::Size preferredSize() const;

    void draw(ui::Graphics& graphics) override;
    bool pointerDown(const ui::PointerEvent& event) override;
    void pointerUp(const ui::PointerEvent& event) override;
    ui::Cursor cursorAt(ui::Point) const override { return ui::Cursor::pointingHand; }

private:
    AudioUnitHostModel& mHostModel;
    ui::Observable<bool>& mIsSheetPresented;
    uint64_t mObserver = 0;
};

} // namespace mirel::host
