// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/ButtonView.h"
#include "ui/TextFieldView.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace mirel {

/// The floating dialog that asks for a preset name: the title "SAVE PRESET", a text field with
/// the placeholder "Preset name", and "Cancel" and "Save". Save does nothing while the name is
/// empty; otherwise it saves the name exactly as typed (spaces included) and closes.
class PresetSaveDialog : public ui::View {
public:
    static constexpr double width = 260.0;
    static constexpr double padding = 16.0;
    static constexpr double spacing = 12.0;
    static constexpr double buttonSpacing = 8.0;
    static constexpr double buttonPaddingX = 12.0;
    static constexpr double buttonPaddingY = 6.0;
    static constexpr double cornerRadius = 4.0;

    PresetSaveDialog(std::string presetName, std::function<void(const std::string&)> onSave,
                     std::function<void()> onClose);

    const std::string& presetName() const { return mField->text(); }
    ui::Size preferredSize() const;
    const std::shared_ptr<ui::TextFieldView>& textField() const { return mField; }
    const std::shared_ptr<ui::ButtonView>& saveButton() const { return mSaveButton; }
    const std::shared_ptr<ui::ButtonView>& cancelButton() const { return mCancelButton; }
    /// The save button's action: nothing while the name is empty.
    void save();

    void draw(ui::Graphics& graphics) override;
    void layout() override;
    bool pointerDown(const ui::PointerEvent&) override { return true; }

private:
    double titleHeight() const;
    ui::Size buttonSize(const std::string& label, bool bold) const;

    std::function<void(const std::string&)> mOnSave;
    std::function<void()> mOnClose;
    std::shared_ptr<ui::TextFieldView> mField;
    std::shared_ptr<ui::ButtonView> mCancelButton;
    std::shared_ptr<ui::ButtonView> mSaveButton;
};

} // namespace mirel
