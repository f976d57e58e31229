// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/ButtonView.h"
#include "plugin/PresetManager.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirel {

/// The floating list of presets under the top bar's preset button: a header with a close
/// button, then a scrolling list with the "FACTORY" section and, when there are any, the "USER"
/// section whose rows can be deleted. The current preset's row is highlighted. A click on a row
/// loads it and closes the browser; a delete leaves the browser open. It shows the user presets
/// as stored when it opens, other editors' saves and deletes included. A name too long for its
/// row ends in an ellipsis before the row's delete button.
class PresetBrowserView : public ui::View {
public:
    static constexpr double width = 220.0;
    static constexpr double maximumListHeight = 250.0;
    static constexpr double headerPaddingX = 12.0;
    static constexpr double headerPaddingY = 8.0;
    static constexpr double listPadding = 4.0;
    static constexpr double rowSpacing = 2.0;
    static constexpr double rowPaddingX = 8.0;
    static constexpr double rowPaddingY = 5.0;
    static constexpr double rowCornerRadius = 4.0;
    static constexpr double deleteButtonSide = 20.0;
    static constexpr double closeIconSide = 8.0;
    static constexpr double sectionPaddingX = 8.0;
    static constexpr double sectionPaddingTop = 8.0;
    static constexpr double sectionPaddingBottom = 2.0;
    /// The rows' preset names.
    static inline const ui::Font rowFont{.size = 11.0, .weight = ui::FontWeight::medium};

    /// One line of the list, top to bottom.
    struct Entry {
        enum class Kind { sectionHeader, factoryRow, userRow } kind;
        std::string title;
        const PresetManager::Preset* preset = nullptr;
        bool isCurrent = false;
    };
    /// The list's lines for the manager's presets and current name.
    static std::vector<Entry> entries(const PresetManager& presets);

    PresetBrowserView(PresetManager& presetManager, std::function<void(const PresetManager::Preset&)> onLoad,
                      std::function<void()> onClose);
    ~PresetBrowserView() override;

    ui::Size preferredSize() const;
    /// Called after `preferredSize` changed (a row came or went): the owner places the browser
    /// again.
    std::function<void()> onSizeChange;
    /// What the row of a preset with this name shows, in a row with or without a delete button.
    static std::string rowTitle(const std::string& name, bool deletable);
    const std::shared_ptr<ui::ScrollView>& list() const { return mScroll; }
    const std::shared_ptr<ui::ButtonView>& closeButton() const { return mCloseButton; }
    /// The load button of the row showing the preset with this name, or null.
    std::shared_ptr<ui::ButtonView> loadButton(const std::string& name) const;
    std::shared_ptr<ui::ButtonView> deleteButton(const std::string& name) const;

    void draw(ui::Graphics& graphics) override;
    void layout() override;
    /// Presses on the panel's background stay in the panel.
    bool pointerDown(const ui::PointerEvent&) override { return true; }

private:
    struct Row {
        std::string name;
        std::shared_ptr<ui::ButtonView> load;
        std::shared_ptr<ui::ButtonView> remove;
    };
    double headerHeight() const;
    void rebuildList();

    PresetManager& mPresetManager;
    std::function<void(const PresetManager::Preset&)> mOnLoad;
    std::function<void()> mOnClose;
    PresetManager::ObserverToken mObservation = 0;
    std::shared_ptr<ui::ButtonView> mCloseButton;
    std::shared_ptr<ui::View> mListContent;
    std::shared_ptr<ui::ScrollView> mScroll;
    std::vector<Row> mRows;
    double mListHeight = 0.0;
};

} // namespace mirel
