// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The top bar with preset names from short to the longest a user types: the preset button
// never reaches the mode selector, a name that does not fit ends in an ellipsis and shows whole
// in a tooltip, and every mode button still takes its clicks.
#include "support/LongNameFixture.h"
#include "ui/PointerRouter.h"
#include "plugin/SpectralModeModel.h"
#include "ui/TextMeasure.h"
#include "editor/topbar/TopBarView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mirel {
namespace {

constexpr double kBarWidth = 900.0;

class TopBarLayoutTest : public ::testing::Test {
protected:
    TopBarLayoutTest() {
        bar->setFrame({0.0, 0.0, kBarWidth, TopBarView::height});
        router.setRoot(bar.get());
    }

    void click(ui::Point at) {
        router.press(at, 1, {}, clickTime += 1.0);
        router.release(at, 1, {});
    }
    static ui::Point centreOf(ui::Rect r) { return {r.x + r.width / 2.0, r.y + r.height / 2.0}; }

    ui::Observable<SpectralMode> mode{SpectralMode::delay};
    std::vector<SpectralMode> modeChanges;
    int presetTaps = 0;
    double now = 50.0;
    double clickTime = 0.0;
    std::shared_ptr<TopBarView> bar = std::make_shared<TopBarView>(
        mode,
        TopBarView::Callbacks{[this](SpectralMode m) { modeChanges.push_back(m); }, [this] { ++presetTaps; }, [] {}},
        [this] { return now; });
    ui::PointerRouter router;
};

TEST_F(TopBarLayoutTest, ThePresetButtonKeepsClearOfTheSelectorAndCutsLongNamesWithAnEllipsis) {
    struct Case {
        size_t length;
        bool isDirty;
        bool cut;
    };
    const std::string ellipsis(ui::kEllipsis);
    for (const Case& c : {Case{4, false, false}, Case{37, true, false}, Case{60, false, false},
                          Case{90, false, true}, Case{test::kLongestPresetName, false, true},
                          Case{test::kLongestPresetName, true, true}}) {
        const std::string name = test::presetNameOfLength(c.length);
        SCOPED_TRACE(name + (c.isDirty ? " *" : ""));
        bar->setPresetState(name, c.isDirty);
        const ui::Rect scatter = bar->modeButtonFrame(SpectralMode::scatter);
        const ui::Rect preset = bar->presetButton()->frame();
        const ui::Rect save = bar->saveButton()->frame();
        EXPECT_GE(preset.x, scatter.x + scatter.width + TopBarView::selectorPadding + TopBarView::itemSpacing);
        EXPECT_LE(preset.x + preset.width + TopBarView::presetControlsSpacing, save.x);
        EXPECT_LE(preset.width, bar->presetButtonMaximumWidth());
        EXPECT_GE(bar->modeButtonFrame(SpectralMode::delay).x, TopBarView::horizontalPadding);

        const std::string& shown = bar->shownPresetText();
        EXPECT_EQ(shown.find(ellipsis) != std::string::npos, c.cut) << shown;
        EXPECT_EQ(shown.ends_with(" *"), c.isDirty) << "the unsaved mark stays whole";
        if (c.cut) {
            EXPECT_EQ(name.substr(0, 10), shown.substr(0, 10));
        }

        modeChanges.clear();
        for (SpectralMode each : kAllSpectralModes) click(centreOf(bar->modeButtonFrame(each)));
        EXPECT_EQ(modeChanges, (std::vector<SpectralMode>{SpectralMode::delay, SpectralMode::freeze, SpectralMode::scatter}));
        EXPECT_EQ(presetTaps, 0);
    }
    click(centreOf(bar->modeButtonFrame(SpectralMode::freeze)));
    EXPECT_EQ(mode.get(), SpectralMode::freeze);
}

TEST_F(TopBarLayoutTest, ACutNameShowsWholeInATooltipWhileThePointerRestsOnTheButton) {
    const std::string name = test::presetNameOfLength(test::kLongestPresetName);
    const auto restOnButton = [&] {
        router.move({0.0, 0.0}, {});
        router.move(centreOf(bar->presetButton()->frame()), {});
    };
    bar->setPresetState("Init", false);
    restOnButton();
    EXPECT_FALSE(bar->presetTooltip().isVisible(now + ui::HoverTooltip::delaySeconds)) << "a whole name needs none";

    bar->setPresetState(name, true);
    restOnButton();
    const ui::HoverTooltip& tooltip = bar->presetTooltip();
    EXPECT_FALSE(tooltip.isVisible(now)) << "not at once";
    now += ui::HoverTooltip::delaySeconds;
    ASSERT_TRUE(tooltip.isVisible(now));
    EXPECT_EQ(tooltip.text(), name + " *");
    const ui::Rect frame = tooltip.frame();
    EXPECT_GE(frame.x, TopBarView::horizontalPadding);
    EXPECT_LE(frame.x + frame.width, kBarWidth - TopBarView::horizontalPadding);
    EXPECT_GE(frame.y, bar->presetButton()->frame().y + bar->presetButton()->frame().height);

    router.move({4.0, 4.0}, {});
    EXPECT_FALSE(tooltip.isVisible(now)) << "gone when the pointer leaves";
    restOnButton();
    now += ui::HoverTooltip::delaySeconds;
    click(centreOf(bar->presetButton()->frame()));
    EXPECT_FALSE(tooltip.isVisible(now)) << "gone with a press";
    EXPECT_EQ(presetTaps, 1);
}

} // namespace
} // namespace mirel
