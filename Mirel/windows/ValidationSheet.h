// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The sheet with the validation's full text: "Close" above a scrolling area holding the text
// (or "Validation probably crashed" when there is none).

#include "AudioUnitHostModel.h"
#include "ScrollView.h"
#include "View.h"

#include <memory>

namespace mirel::host {

class ValidationSheet : public ui::View {
public:
    ValidationSheet(AudioUnitHostModel& hostModel, ui::Observable<bool>& isSheetPresented);
    ~ValidationSheet() override;

    /// What the sheet shows: the validation text, or the fallback.
    std::string shownText() const;
    ui::Rect closeFrame() const;

    void draw(ui::Graphics& graphics) override;
    void layout() override;

private:
    class TextView;
    AudioUnitHostModel& mHostModel;
    std::shared_ptr<TextView> mText;
    std::shared_ptr<ui::ScrollView> mScroll;
    std::shared_ptr<ui::View> mClose;
    uint64_t mObserver = 0;
};

} // namespace mirel::host
