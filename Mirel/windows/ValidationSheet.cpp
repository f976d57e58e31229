// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ValidationSheet.h"

#include "ButtonView.h"
#include "HostStyle.h"
#include "TextMeasure.h"

#include <sstream>
#include <vector>

namespace mirel::host {

namespace {

constexpr const char* kCloseLabel = "Close";
constexpr const char* kNoValidationText = "Validation probably crashed";
constexpr double kLineSpacing = 3.0;
constexpr double kTextInset = 8.0;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

double lineHeight() { return ui::measureText("Ag", style::validationFont()).height + kLineSpacing; }

} // namespace

/// The text column inside the scrolling area: the validation text on its rounded grey field.
class ValidationSheet::TextView : public ui::View {
public:
    explicit TextView(const ValidationSheet& sheet) : mSheet(sheet) {}

    double contentHeight() const {
        return double(linesOf(mSheet.shownText()).size()) * lineHeight() + 2.0 * (kTextInset + style::kSheetPadding);
    }

    void draw(ui::Graphics& graphics) override {
        const bool hasData = mSheet.mHostModel.currentValidationData.get().has_value();
        const std::vector<std::string> lines = linesOf(mSheet.shownText());
        const double height = lineHeight();
        const ui::Rect field{style::kSheetPadding, style::kSheetPadding, bounds().width - 2.0 * style::kSheetPadding,
                             double(lines.size()) * height + 2.0 * kTextInset};
        if (hasData)
            graphics.fill(ui::Path().addRoundedRect(field, style::kValidationTextCornerRadius, true),
                          style::kGrey.withAlpha(style::kValidationTextFill));
        for (size_t i = 0; i < lines.size(); ++i)
            graphics.drawText(lines[i], {field.x + kTextInset, field.y + kTextInset + (double(i) + 0.5) * height},
                              style::validationFont(), style::kPrimaryText, ui::TextAlign::leading);
    }
    bool takesPointerInput() const override { return false; }

private:
    const ValidationSheet& mSheet;
};

ValidationSheet::ValidationSheet(AudioUnitHostModel& hostModel, ui::Observable<bool>& isSheetPresented)
    : mHostModel(hostModel), mText(std::make_shared<TextView>(*this)), mScroll(std::make_shared<ui::ScrollView>(mText)) {
    mClose = std::make_shared<ui::ButtonView>(
        [](ui::Graphics& graphics, ui::Rect r) {
            graphics.fill(ui::Path().addRoundedRect(r, style::kBadgeCornerRadius, true), style::kGrey.withAlpha(style::kCloseFill));
            graphics.drawText(kCloseLabel, {r.width / 2.0, r.height / 2.0}, style::bodyFont(), style::kPrimaryText,
                              ui::TextAlign::centre);
        },
        [&isSheetPresented] { isSheetPresented = !isSheetPresented.get(); });
    addChild(mClose);
    addChild(mScroll);
    mObserver = mHostModel.currentValidationData.observe([this] { layout(); setNeedsDisplay(); });
}

ValidationSheet::~ValidationSheet() {
    mHostModel.currentValidationData.removeObserver(mObserver);
    releaseChildren();
}

std::string ValidationSheet::shownText() const {
    const auto& data = mHostModel.currentValidationData.get();
    return data ? *data : kNoValidationText;
}

ui::Rect ValidationSheet::closeFrame() const {
    const ui::Size label = ui::measureText(kCloseLabel, style::bodyFont());
    return {style::kSheetPadding, style::kSheetPadding, label.width + 2.0 * style::kBadgePadding,
            label.height + 2.0 * style::kBadgePadding};
}

void ValidationSheet::layout() {
    const ui::Rect close = closeFrame();
    mClose->setFrame(close);
    const double top = close.y + close.height + style::kSheetColumnSpacing;
    mScroll->setFrame({0.0, top, bounds().width, bounds().height - top});
    mScroll->setContentHeight(mText->contentHeight());
}

void ValidationSheet::draw(ui::Graphics& graphics) {
    graphics.fill(ui::Path().addRoundedRect(bounds(), style::kBadgeCornerRadius, true), style::kSheetBackground);
}

} // namespace mirel::host
