// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/topbar/PresetBrowserView.h"

#include "editor/controls/ControlsStyle.h"
#include "editor/topbar/FloatingPanel.h"
#include "ui/TextMeasure.h"

#include <algorithm>

namespace mirel {

namespace {

const ui::Font kHeaderFont{.size = 10.0, .weight = ui::FontWeight::bold, .tracking = 2.0};
const ui::Font kSectionFont{.size = 8.0, .weight = ui::FontWeight::bold, .tracking = 2.0};
constexpr const char* kTitle = "PRESETS";
constexpr const char* kFactoryTitle = "FACTORY";
constexpr const char* kUserTitle = "USER";
constexpr double kCloseHitSide = 18.0;
constexpr double kDeleteIconSide = 6.0;
constexpr double kIconLineWidth = 1.5;
constexpr double kCurrentRowOpacity = 0.08;
constexpr double kDividerHeight = 1.0;
/// The toolkit's default spacing between a row's items.
constexpr double kRowItemSpacing = 8.0;

/// A section title of the list.
class SectionHeaderView : public ui::View {
public:
    explicit SectionHeaderView(std::string title) : mTitle(std::move(title)) {}
    static double heightFor(const std::string& title) {
        return ui::measureText(title, kSectionFont).height + PresetBrowserView::sectionPaddingTop +
               PresetBrowserView::sectionPaddingBottom;
    }
    void draw(ui::Graphics& g) override {
        const double textHeight = bounds().height - PresetBrowserView::sectionPaddingTop - PresetBrowserView::sectionPaddingBottom;
        g.drawText(mTitle, {PresetBrowserView::sectionPaddingX, PresetBrowserView::sectionPaddingTop + textHeight / 2.0},
                   kSectionFont, controls::textTertiary);
    }
    bool takesPointerInput() const override { return false; }

private:
    std::string mTitle;
};

/// A preset's row: its highlight when current, with the load and delete buttons on top.
class PresetRowView : public ui::View {
public:
    explicit PresetRowView(bool isCurrent) : mIsCurrent(isCurrent) {}
    static double heightFor(bool withDelete) {
        const double text = ui::measureText("Ag", PresetBrowserView::rowFont).height + 2.0 * PresetBrowserView::rowPaddingY;
        return withDelete ? std::max(text, PresetBrowserView::deleteButtonSide) : text;
    }
    void draw(ui::Graphics& g) override {
        if (!mIsCurrent) return;
        g.fill(ui::Path().addRoundedRect(bounds(), PresetBrowserView::rowCornerRadius, true),
               controls::accentCyan.withAlpha(kCurrentRowOpacity));
    }
    bool takesPointerInput() const override { return false; }

private:
    bool mIsCurrent;
};

} // namespace

std::vector<PresetBrowserView::Entry> PresetBrowserView::entries(const PresetManager& presets) {
    std::vector<Entry> lines{{Entry::Kind::sectionHeader, kFactoryTitle}};
    const std::string& current = presets.currentPresetName();
    for (const PresetManager::Preset& preset : PresetManager::factoryPresets())
        lines.push_back({Entry::Kind::factoryRow, preset.name, &preset, preset.name == current});
    if (presets.userPresets().empty()) return lines;
    lines.push_back({Entry::Kind::sectionHeader, kUserTitle});
    for (const PresetManager::Preset& preset : presets.userPresets())
        lines.push_back({Entry::Kind::userRow, preset.name, &preset, preset.name == current});
    return lines;
}

PresetBrowserView::PresetBrowserView(PresetManager& presetManager,
                                     std::function<void(const PresetManager::Preset&)> onLoad,
                                     std::function<void()> onClose)
    : mPresetManager(presetManager), mOnLoad(std::move(onLoad)), mOnClose(std::move(onClose)) {
    mCloseButton = std::make_shared<ui::ButtonView>(
        [](ui::Graphics& g, ui::Rect bounds) {
            const double inset = (bounds.width - closeIconSide) / 2.0;
            g.drawSymbol("xmark", {inset, inset, closeIconSide, closeIconSide}, controls::textTertiary, kIconLineWidth);
        },
        [close = mOnClose] { close(); });
    addChild(mCloseButton);
    mListContent = std::make_shared<ui::View>();
    mScroll = std::make_shared<ui::ScrollView>(mListContent);
    addChild(mScroll);
    // Another editor may have saved or deleted presets since this one last looked.
    mPresetManager.reloadUserPresets();
    mObservation = mPresetManager.addObserver([this](PresetManager::Field field) {
        if (field == PresetManager::Field::userPresets || field == PresetManager::Field::currentPresetName) rebuildList();
    });
    rebuildList();
}

PresetBrowserView::~PresetBrowserView() { mPresetManager.removeObserver(mObservation); }

double PresetBrowserView::headerHeight() const {
    return ui::measureText(kTitle, kHeaderFont).height + 2.0 * headerPaddingY;
}

ui::Size PresetBrowserView::preferredSize() const {
    return {width, headerHeight() + kDividerHeight + std::min(mListHeight, maximumListHeight)};
}

namespace {
double loadButtonWidth(bool deletable) {
    const double rowWidth = PresetBrowserView::width - 2.0 * PresetBrowserView::listPadding;
    return deletable ? rowWidth - PresetBrowserView::deleteButtonSide - kRowItemSpacing : rowWidth;
}
} // namespace

std::string PresetBrowserView::rowTitle(const std::string& name, bool deletable) {
    return ui::ellipsized(name, loadButtonWidth(deletable) - 2.0 * rowPaddingX, rowFont);
}

std::shared_ptr<ui::ButtonView> PresetBrowserView::loadButton(const std::string& name) const {
    for (const Row& row : mRows)
        if (row.name == name) return row.load;
    return nullptr;
}

std::shared_ptr<ui::ButtonView> PresetBrowserView::deleteButton(const std::string& name) const {
    for (const Row& row : mRows)
        if (row.name == name && row.remove) return row.remove;
    return nullptr;
}

// The callbacks copy what they need first: loading or deleting rebuilds the list, and closing
// destroys this browser, while the clicked button is still finishing its click.
void PresetBrowserView::rebuildList() {
    while (!mListContent->children().empty()) mListContent->removeChild(mListContent->children().back().get());
    mRows.clear();
    const double rowWidth = width - 2.0 * listPadding;
    double y = listPadding;
    for (const Entry& entry : entries(mPresetManager)) {
        if (entry.kind == Entry::Kind::sectionHeader) {
            auto header = std::make_shared<SectionHeaderView>(entry.title);
            const double tall = SectionHeaderView::heightFor(entry.title);
            mListContent->addChild(header);
            header->setFrame({listPadding, y, rowWidth, tall});
            y += tall + rowSpacing;
            continue;
        }
        const bool deletable = entry.kind == Entry::Kind::userRow;
        const double tall = PresetRowView::heightFor(deletable);
        auto rowView = std::make_shared<PresetRowView>(entry.isCurrent);
        mListContent->addChild(rowView);
        rowView->setFrame({listPadding, y, rowWidth, tall});
        const PresetManager::Preset preset = *entry.preset;
        const ui::Colour colour = entry.isCurrent ? controls::accentCyan : controls::textPrimary;
        Row row{preset.name, std::make_shared<ui::ButtonView>(
                                 [name = rowTitle(preset.name, deletable), colour](ui::Graphics& g, ui::Rect bounds) {
                                     g.drawText(name, {rowPaddingX, bounds.height / 2.0}, rowFont, colour);
                                 },
                                 [load = mOnLoad, close = mOnClose, preset] {
                                     load(preset);
                                     close();
                                 }),
                nullptr};
        rowView->addChild(row.load);
        row.load->setFrame({0.0, 0.0, loadButtonWidth(deletable), tall});
        if (deletable) {
            row.remove = std::make_shared<ui::ButtonView>(
                [](ui::Graphics& g, ui::Rect bounds) {
                    const double inset = (bounds.width - kDeleteIconSide) / 2.0;
                    g.drawSymbol("xmark", {inset, inset, kDeleteIconSide, kDeleteIconSide}, controls::textTertiary,
                                 kIconLineWidth);
                },
                [manager = &mPresetManager, preset] { manager->deletePreset(preset); });
            rowView->addChild(row.remove);
            row.remove->setFrame({rowWidth - deleteButtonSide, (tall - deleteButtonSide) / 2.0, deleteButtonSide,
                                  deleteButtonSide});
        }
        mRows.push_back(std::move(row));
        y += tall + rowSpacing;
    }
    const ui::Size before = preferredSize();
    mListHeight = y - rowSpacing + listPadding;
    mScroll->setContentHeight(mListHeight);
    layout();
    setNeedsDisplay();
    if (!(preferredSize() == before) && onSizeChange) onSizeChange();
}

void PresetBrowserView::layout() {
    const double header = headerHeight();
    mCloseButton->setFrame({width - headerPaddingX - (kCloseHitSide + closeIconSide) / 2.0, (header - kCloseHitSide) / 2.0,
                            kCloseHitSide, kCloseHitSide});
    mScroll->setFrame({0.0, header + kDividerHeight, width, std::min(mListHeight, maximumListHeight)});
    mScroll->setContentHeight(mListHeight);
}

void PresetBrowserView::draw(ui::Graphics& graphics) {
    drawFloatingPanel(graphics, bounds());
    const double header = headerHeight();
    graphics.drawText(kTitle, {headerPaddingX, header / 2.0}, kHeaderFont, controls::textSecondary);
    graphics.fill(ui::Path().addRect({0.0, header, bounds().width, kDividerHeight}), controls::divider);
}

} // namespace mirel
