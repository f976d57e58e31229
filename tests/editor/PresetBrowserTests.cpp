// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The preset browser on its own: long names end before their row's delete button, and the
// list is the stored one as it opens, whatever another editor changed meanwhile.
#include "support/LongNameFixture.h"
#include "editor/topbar/PresetBrowserView.h"
#include "ui/TextMeasure.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mirel {
namespace {

class PresetBrowserTest : public ::testing::Test {
protected:
    std::shared_ptr<PresetBrowserView> openBrowser(PresetManager& presets) {
        return std::make_shared<PresetBrowserView>(presets, [](const PresetManager::Preset&) {}, [] {});
    }
    static std::vector<CurveControlPoint> someCurve() { return {CurveControlPoint::make(440.0f, 100.0f)}; }

    test::TemporaryDirectory folder;
    PresetManager presets{PreferenceStore(folder.path())};
};

TEST_F(PresetBrowserTest, ALongNameEndsWithAnEllipsisBeforeItsRowsDeleteButton) {
    struct Case {
        size_t length;
        bool cut;
    };
    const std::vector<Case> cases{{5, false}, {20, false}, {37, true}, {test::kLongestPresetName, true}};
    for (const Case& c : cases) presets.savePreset(test::presetNameOfLength(c.length), someCurve());
    const auto browser = openBrowser(presets);
    const std::string ellipsis(ui::kEllipsis);
    for (const Case& c : cases) {
        const std::string name = test::presetNameOfLength(c.length);
        SCOPED_TRACE(name);
        const auto load = browser->loadButton(name);
        const auto remove = browser->deleteButton(name);
        ASSERT_TRUE(load && remove);
        EXPECT_LE(load->frame().x + load->frame().width, remove->frame().x);
        const std::string title = PresetBrowserView::rowTitle(name, true);
        EXPECT_EQ(title.ends_with(ellipsis), c.cut) << title;
        EXPECT_LE(ui::measureText(title, PresetBrowserView::rowFont).width,
                  load->frame().width - 2.0 * PresetBrowserView::rowPaddingX);
    }
}

TEST_F(PresetBrowserTest, OpeningShowsWhatAnotherEditorSavedAndDeleted) {
    presets.savePreset("Deleted elsewhere", someCurve());
    PresetManager other{PreferenceStore(folder.path())};
    other.deletePreset(other.userPresets().at(0));
    other.savePreset("Saved elsewhere", someCurve());

    const auto browser = openBrowser(presets);
    EXPECT_FALSE(browser->loadButton("Deleted elsewhere"));
    EXPECT_TRUE(browser->deleteButton("Saved elsewhere"));
    presets.savePreset("Mine", someCurve());
    EXPECT_EQ(presets.userPresets().size(), 2u) << "saves still merge with the stored list";
}

} // namespace
} // namespace mirel
