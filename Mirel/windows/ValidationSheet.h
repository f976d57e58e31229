// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The sheet with the validation's full text: "Close" and "Copy" above a scrolling area holding
// the text (or "Validation probably crashed" when there is none). The text can be selected with
// the pointer and copied with Ctrl+C; "Copy" puts all of it on the clipboard (for bug reports).

#include "model/AudioUnitHostModel.h"
#include "ui/ScrollView.h"
#include "ui/SelectableTextView.h"
#include "ui/View.h"

#include <memory>

namespace mirel::host {

class ValidationSheet : public ui::View {
public:
    ValidationSheet(AudioUnitHostModel& hostModel, ui::Observable<bool>& isSheetPresented);
    ~ValidationSheet() override;

    /// What the sheet shows: the validation text, or the fallback.
    std::string shownText() const;
    /// The shown text, selectable.
    ui::SelectableTextView& textView() { return *mSelectableText; }
    /// Selects the whole text and puts it on the window's clipboard (false without a window).
    bool copyAll();
    ui::Rect closeFrame() const;
    ui::Rect copyFrame() const;

    void draw(ui::Graphics& graphics) override;
    void layout() override;

private:
    class TextView;
    AudioUnitHostModel& mHostModel;
    std::shared_ptr<ui::SelectableTextView> mSelectableText;
    std::shared_ptr<TextView> mText;
    std::shared_ptr<ui::ScrollView> mScroll;
    std::shared_ptr<ui::View> mClose;
    std::shared_ptr<ui::View> mCopy;
    uint64_t mObserver = 0;
};

} // namespace mirel::host
