// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "windows/ValidationSheet.h"

#include "ui/ButtonView.h"
#include "windows/HostStyle.h"
#include "ui/TextMeasure.h"

#include <functional>

namespace mirel::host {

namespace {

constexpr const char* kCloseLabel = "Close";
constexpr const char* kCopyLabel = "Copy";
constexpr const char* kNoValidationText = "Validation probably crashed";
constexpr double kLineSpacing = 3.0;
constexpr double kTextInset = 8.0;

/// A label on a rounded grey field that calls `onClick` when clicked.
std::shared_ptr<ui::View> makeSheetButton(const char* label, std::function<void()> onClick) {
    return std::make_shared<ui::ButtonView>(
        [label](ui::Graphics& graphics, ui::Rect r) {
            graphics.fill(ui::Path().addRoundedRect(r, style::kBadgeCornerRadius, true), style::kGrey.withAlpha(style::kCloseFill));
            graphics.drawText(label, {r.width / 2.0, r.height / 2.0}, style::bodyFont(), style::kPrimaryText,
                              ui::TextAlign::centre);
        },
        std::move(onClick));
}

ui::Size sheetButtonSize(const char* label) {
    const ui::Size size = ui::measureText(label, style::bodyFont());
    return {size.width + 2.0 * style::kBadgePadding, size.height + 2.0 * style::kBadgePadding};
}

} // namespace

/// The column inside the scrolling area: the validation text, selectable, on its rounded grey
/// field (the field only while there is validation data).
class ValidationSheet::TextView : public ui::View {
public:
    TextView(const ValidationSheet& sheet, std::shared_ptr<ui::SelectableTextView> text)
        : mSheet(sheet), mText(std::move(text)) {
        addChild(mText);
    }
    ~TextView() override { releaseChildren(); }

    double contentHeight() const { return mText->contentHeight() + 2.0 * (kTextInset + style::kSheetPadding); }

    void layout() override {
        const ui::Rect field = fieldFrame();
        mText->setFrame({field.x + kTextInset, field.y + kTextInset, field.width - 2.0 * kTextInset, mText->contentHeight()});
    }

    void draw(ui::Graphics& graphics) override {
        if (mSheet.mHostModel.currentValidationData.get().has_value())
            graphics.fill(ui::Path().addRoundedRect(fieldFrame(), style::kValidationTextCornerRadius, true),
                          style::kGrey.withAlpha(style::kValidationTextFill));
    }
    bool takesPointerInput() const override { return false; }

private:
    ui::Rect fieldFrame() const {
        return {style::kSheetPadding, style::kSheetPadding, bounds().width - 2.0 * style::kSheetPadding,
                mText->contentHeight() + 2.0 * kTextInset};
    }

    const ValidationSheet& mSheet;
    std::shared_ptr<ui::SelectableTextView> mText;
};

ValidationSheet::ValidationSheet(AudioUnitHostModel& hostModel, ui::Observable<bool>& isSheetPresented)
    : mHostModel(hostModel),
      mSelectableText(std::make_shared<ui::SelectableTextView>(
          shownText(), ui::SelectableTextView::Style{style::validationFont(), style::kPrimaryText,
                                                     style::kTextSelection, kLineSpacing})),
      mText(std::make_shared<TextView>(*this, mSelectableText)), mScroll(std::make_shared<ui::ScrollView>(mText)) {
    mClose = makeSheetButton(kCloseLabel, [&isSheetPresented] { isSheetPresented = !isSheetPresented.get(); });
    mCopy = makeSheetButton(kCopyLabel, [this] { copyAll(); });
    addChild(mClose);
    addChild(mCopy);
    addChild(mScroll);
    mObserver = mHostModel.currentValidationData.observe([this] {
        mSelectableText->setText(shownText());
        layout();
        setNeedsDisplay();
    });
}

ValidationSheet::~ValidationSheet() {
    mHostModel.currentValidationData.removeObserver(mObserver);
    releaseChildren();
}

std::string ValidationSheet::shownText() const {
    const auto& data = mHostModel.currentValidationData.get();
    return data ? *data : kNoValidationText;
}

bool ValidationSheet::copyAll() {
    mSelectableText->selectAll();
    return mSelectableText->copySelection();
}

ui::Rect ValidationSheet::closeFrame() const {
    const ui::Size size = sheetButtonSize(kCloseLabel);
    return {style::kSheetPadding, style::kSheetPadding, size.width, size.height};
}

ui::Rect ValidationSheet::copyFrame() const {
    const ui::Rect close = closeFrame();
    const ui::Size size = sheetButtonSize(kCopyLabel);
    return {close.x + close.width + style::kSpacing, close.y, size.width, size.height};
}

void ValidationSheet::layout() {
    const ui::Rect close = closeFrame();
    mClose->setFrame(close);
    mCopy->setFrame(copyFrame());
    const double top = close.y + close.height + style::kSheetColumnSpacing;
    mScroll->setFrame({0.0, top, bounds().width, bounds().height - top});
    mScroll->setContentHeight(mText->contentHeight());
}

void ValidationSheet::draw(ui::Graphics& graphics) {
    graphics.fill(ui::Path().addRoundedRect(bounds(), style::kBadgeCornerRadius, true), style::kSheetBackground);
}

} // namespace mirel::host
