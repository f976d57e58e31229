// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/topbar/PresetSaveDialog.h"

#include "editor/controls/ControlsStyle.h"
#include "editor/topbar/FloatingPanel.h"
#include "ui/TextMeasure.h"

#include <algorithm>

namespace mirel {

namespace {

const ui::Font kTitleFont{.size = 10.0, .weight = ui::FontWeight::bold, .tracking = 2.0};
const ui::Font kFieldFont{.size = 12.0};
const ui::Font kCancelFont{.size = 11.0, .weight = ui::FontWeight::medium};
const ui::Font kSaveFont{.size = 11.0, .weight = ui::FontWeight::bold};
constexpr const char* kTitle = "SAVE PRESET";
constexpr const char* kPlaceholder = "Preset name";
constexpr const char* kCancel = "Cancel";
constexpr const char* kSave = "Save";
constexpr double kFieldFillOpacity = 0.05;
constexpr double kCancelFillOpacity = 0.05;
constexpr double kSaveFillOpacity = 0.3;
constexpr double kPlaceholderOpacity = 0.3;
constexpr double kSelectionOpacity = 0.35;

ui::TextFieldView::Style fieldStyle() {
    return {kFieldFont, controls::white(1.0), controls::white(kPlaceholderOpacity), controls::white(1.0),
            controls::accentCyan.withAlpha(kSelectionOpacity), 8.0};
}

ui::ButtonView::Drawing buttonDrawing(std::string label, ui::Font font, ui::Colour text, ui::Colour fill) {
    return [label = std::move(label), font, text, fill](ui::Graphics& g, ui::Rect bounds) {
        g.fill(ui::Path().addRoundedRect(bounds, PresetSaveDialog::cornerRadius, true), fill);
        g.drawText(label, {bounds.width / 2.0, bounds.height / 2.0}, font, text, ui::TextAlign::centre);
    };
}

} // namespace

PresetSaveDialog::PresetSaveDialog(std::string presetName, std::function<void(const std::string&)> onSave,
                                   std::function<void()> onClose)
    : mOnSave(std::move(onSave)), mOnClose(std::move(onClose)) {
    mField = std::make_shared<ui::TextFieldView>(std::move(presetName), kPlaceholder, fieldStyle());
    mCancelButton = std::make_shared<ui::ButtonView>(
        buttonDrawing(kCancel, kCancelFont, controls::textSecondary, controls::white(kCancelFillOpacity)),
        [close = mOnClose] { close(); });
    mSaveButton = std::make_shared<ui::ButtonView>(
        buttonDrawing(kSave, kSaveFont, controls::white(1.0), controls::accentCyan.withAlpha(kSaveFillOpacity)),
        [this] { save(); });
    addChild(mField);
    addChild(mCancelButton);
    addChild(mSaveButton);
}

// Copies first: closing destroys this dialog.
void PresetSaveDialog::save() {
    if (presetName().empty()) return;
    const std::string name = presetName();
    const auto onSave = mOnSave;
    const auto onClose = mOnClose;
    onSave(name);
    onClose();
}

double PresetSaveDialog::titleHeight() const { return ui::measureText(kTitle, kTitleFont).height; }

ui::Size PresetSaveDialog::buttonSize(const std::string& label, bool bold) const {
    const ui::Size text = ui::measureText(label, bold ? kSaveFont : kCancelFont);
    return {text.width + 2.0 * buttonPaddingX, text.height + 2.0 * buttonPaddingY};
}

ui::Size PresetSaveDialog::preferredSize() const {
    const double buttons = std::max(buttonSize(kCancel, false).height, buttonSize(kSave, true).height);
    return {width, 2.0 * padding + titleHeight() + spacing + mField->preferredHeight() + spacing + buttons};
}

void PresetSaveDialog::layout() {
    const double fieldTop = padding + titleHeight() + spacing;
    mField->setFrame({padding, fieldTop, width - 2.0 * padding, mField->preferredHeight()});
    const ui::Size cancel = buttonSize(kCancel, false);
    const ui::Size saveSize = buttonSize(kSave, true);
    const double rowTop = fieldTop + mField->preferredHeight() + spacing;
    const double rowHeight = std::max(cancel.height, saveSize.height);
    const double left = (width - cancel.width - buttonSpacing - saveSize.width) / 2.0;
    mCancelButton->setFrame({left, rowTop + (rowHeight - cancel.height) / 2.0, cancel.width, cancel.height});
    mSaveButton->setFrame({left + cancel.width + buttonSpacing, rowTop + (rowHeight - saveSize.height) / 2.0,
                           saveSize.width, saveSize.height});
}

void PresetSaveDialog::draw(ui::Graphics& graphics) {
    drawFloatingPanel(graphics, bounds());
    graphics.drawText(kTitle, {bounds().width / 2.0, padding + titleHeight() / 2.0}, kTitleFont,
                      controls::textSecondary, ui::TextAlign::centre);
    const ui::Path field = ui::Path().addRoundedRect(mField->frame(), cornerRadius, true);
    graphics.fill(field, controls::white(kFieldFillOpacity));
    graphics.stroke(field, controls::divider, {.width = 1.0});
}

} // namespace mirel
