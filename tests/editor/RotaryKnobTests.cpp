// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The knobs and the controls strip: drag and wheel arithmetic and what the host sees of it, the
// reset, the sync toggle, the value texts, the strip's layout, and the dial's value arc drawn offscreen.
#include "editor/controls/ControlsStripView.h"
#include "editor/controls/KnobValueText.h"
#include "plugin/ParameterDescription.h"
#include "plugin/ParameterTreeBuilder.h"
#include "editor/controls/RotaryKnobView.h"
#include "editor/controls/SyncToggleView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <vector>

namespace mirel {
namespace {

using Type = AUParameterAutomationEventType;
using Unit = AudioUnitParameterUnit;

struct Sent {
    AUValue value;
    Type type;
    friend bool operator==(const Sent&, const Sent&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Sent& e) {
        return out << "{" << e.value << ", type " << int(e.type) << "}";
    }
};

TEST(KnobValueText, FollowsTheUnitAndRoundsAsPrintfDoes) {
    const struct {
        Unit unit;
        float value;
        const char* text;
    } cases[] = {
        {Unit::decibels, -0.04f, "-0.0"}, {Unit::decibels, 0.0f, "+0.0"},  {Unit::decibels, 12.0f, "+12.0"},
        {Unit::decibels, NAN, "+nan"},    {Unit::hertz, 999.96f, "1000.0"}, {Unit::hertz, 1500.0f, "1.5k"},
        {Unit::hertz, 1000.0f, "1.0k"},   {Unit::percent, 49.5f, "50%"},    {Unit::percent, 48.5f, "48%"},
        {Unit::boolean, 1.0f, "1.0"},     {Unit::generic, 0.25f, "0.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(knobValueText(c.unit, c.value), c.text) << c.value;
}

/// A knob on one parameter of the plug-in's tree, sized as the strip would size it, with a
/// recorder standing in for the host's automation.
class KnobFixture : public ::testing::Test {
protected:
    std::shared_ptr<RotaryKnobView> knobOn(const std::string& group, const std::string& identifier) {
        root = std::make_shared<ObservableAUParameterGroup>(*tree, [](std::function<void()> work) { work(); });
        auto mirror = root->childNode(group)->childParameter(identifier);
        mirror->parameter.get().lock()->tokenByAddingParameterAutomationObserver(
            [this](AUParameterAddress, AUValue value, Type type) { sent.push_back({value, type}); });
        auto knob = std::make_shared<RotaryKnobView>(mirror);
        const ui::Size size = knob->preferredSize();
        knob->setFrame({0.0, 0.0, size.width, size.height});
        return knob;
    }
    /// A press at dial height `fromY`, drags through `throughY`, release at the last.
    static void drag(RotaryKnobView& knob, double fromY, std::vector<double> throughY, int clickCount = 1) {
        const double x = knob.bounds().width / 2.0;
        ASSERT_TRUE(knob.pointerDown({{x, fromY}, {}, 1, clickCount}));
        for (double y : throughY) knob.pointerDragged({{x, y}, {}, 1, clickCount});
        knob.pointerUp({{x, throughY.empty() ? fromY : throughY.back()}, {}, 1, clickCount});
    }

    std::shared_ptr<AUParameterTree> tree = buildParameterTree(parameterSpecs());
    std::shared_ptr<ObservableAUParameterGroup> root;
    std::vector<Sent> sent;
};

TEST_F(KnobFixture, TwoHundredPointsOfTravelCoverTheRangeAndTheEndsHold) {
    auto dryWet = knobOn("mix", "dryWet"); // 0..100, at 50
    drag(*dryWet, 40, {30, 20});
    EXPECT_FLOAT_EQ(dryWet->param->value(), 60.0f);
    EXPECT_EQ(sent, (std::vector<Sent>{{50, Type::touch}, {55, Type::value}, {60, Type::value}, {60, Type::release}}));
    EXPECT_FALSE(dryWet->isDragging());
    EXPECT_EQ(dryWet->param->editingState.get(), EditingState::inactive);

    drag(*dryWet, 40, {-260});
    EXPECT_EQ(dryWet->param->value(), 100.0f);

    auto lfoRate = knobOn("modulation", "lfoRate"); // 0.01..20
    lfoRate->param->setValue(15.0f);
    drag(*lfoRate, 10, {110});
    EXPECT_NEAR(lfoRate->param->value(), 15.0f - 9.995f, 1e-5);
    drag(*lfoRate, 10, {110});
    EXPECT_EQ(lfoRate->param->value(), 0.01f);
}

TEST_F(KnobFixture, APressWithoutMovementRewritesTheValueAsTouchThenRelease) {
    auto feedback = knobOn("mix", "feedback");
    drag(*feedback, 26, {});
    EXPECT_EQ(sent, (std::vector<Sent>{{30, Type::touch}, {30, Type::release}}));
}

TEST_F(KnobFixture, PressesOutsideTheDialAreNotTaken) {
    auto scatterSpeed = knobOn("scatter", "scatterSpeed"); // the label is wider than the dial
    ASSERT_GT(scatterSpeed->bounds().width, RotaryKnobView::size);
    EXPECT_FALSE(scatterSpeed->pointerDown({{1.0, 26.0}, {}, 1, 1}));
    EXPECT_FALSE(scatterSpeed->pointerDown({{scatterSpeed->bounds().width / 2.0, 60.0}, {}, 1, 1}));
    EXPECT_EQ(scatterSpeed->cursorAt({scatterSpeed->bounds().width / 2.0, 26.0}), ui::Cursor::resizeUpDown);
    EXPECT_EQ(scatterSpeed->cursorAt({1.0, 26.0}), ui::Cursor::arrow);
    EXPECT_TRUE(sent.empty());
}

TEST_F(KnobFixture, ADoubleClickResetsToTheValueTheEditorOpenedWith) {
    // The host changed it before the editor opened.
    tree->parameterWithAddress(addressNumber(ParameterAddress::inputGain))->setValue(-9.0f);
    auto inputGain = knobOn("io", "inputGain");
    drag(*inputGain, 40, {20}); // -9 + 36 * 0.1
    sent.clear();
    drag(*inputGain, 20, {}, 1);
    sent.clear();
    drag(*inputGain, 20, {}, 2);
    EXPECT_EQ(inputGain->param->value(), -9.0f);
    EXPECT_EQ(tree->parameterWithAddress(addressNumber(ParameterAddress::inputGain))->value(), -9.0f);
    EXPECT_EQ(sent, (std::vector<Sent>{{-9, Type::touch}, {-9, Type::release}, {-9, Type::touch}, {-9, Type::release}}));
}

// Each wheel notch is a gesture of its own unless a drag is under way; Shift makes notches and
// drags ten times finer. On `dryWet` (0..100, at 50 unless the case says otherwise).
TEST_F(KnobFixture, WheelNotchesAndShiftDragsReachTheHostAsGesturesAtTheirOwnSpeed) {
    using Knob = std::shared_ptr<RotaryKnobView>;
    const auto wheel = [](RotaryKnobView& knob, double notches, bool shift = false) {
        const ui::Rect dial = knob.dialRect();
        const ui::Point centre{dial.x + dial.width / 2.0, dial.y + dial.height / 2.0};
        return knob.scrolled({centre, 0.0, notches, {.shift = shift}});
    };
    const auto at = [](RotaryKnobView& knob, double y, bool shift = false) {
        return ui::PointerEvent{{knob.bounds().width / 2.0, y}, {.shift = shift}, 1, 1};
    };
    struct Case {
        const char* name;
        float start;
        std::function<void(Knob&)> act;
        std::vector<Sent> sent;
        float end;
    };
    const Case cases[] = {
        {"a notch up is a hundredth of the range", 50, [&](Knob& k) { EXPECT_TRUE(wheel(*k, 1)); },
         {{51, Type::touch}, {51, Type::release}}, 51},
        {"a notch down with Shift is a thousandth", 50, [&](Knob& k) { EXPECT_TRUE(wheel(*k, -1, true)); },
         {{49.9f, Type::touch}, {49.9f, Type::release}}, 49.9f},
        {"every notch ends its own gesture", 50, [&](Knob& k) {
             wheel(*k, 1);
             wheel(*k, 1);
         },
         {{51, Type::touch}, {51, Type::release}, {52, Type::touch}, {52, Type::release}}, 52},
        {"a notch stops at the end of the range", 99.5f, [&](Knob& k) { wheel(*k, 1); },
         {{100, Type::touch}, {100, Type::release}}, 100},
        {"at the end a notch sends nothing", 100, [&](Knob& k) { EXPECT_TRUE(wheel(*k, 1)); }, {}, 100},
        {"a horizontal wheel is left alone", 50,
         [&](Knob& k) { EXPECT_FALSE(k->scrolled({{k->bounds().width / 2.0, 26.0}, 1.0, 0.0, {}})); }, {}, 50},
        {"the wheel over the label is left alone", 50,
         [&](Knob& k) { EXPECT_FALSE(k->scrolled({{k->bounds().width / 2.0, 60.0}, 0.0, 1.0, {}})); }, {}, 50},
        {"Shift-drag: 20 points up is a hundredth", 50,
         [&](Knob& k) {
             ASSERT_TRUE(k->pointerDown(at(*k, 40, true)));
             k->pointerDragged(at(*k, 20, true));
             k->pointerUp(at(*k, 20, true));
         },
         {{50, Type::touch}, {51, Type::value}, {51, Type::release}}, 51},
        {"Shift taken and let go during a drag", 50,
         [&](Knob& k) {
             ASSERT_TRUE(k->pointerDown(at(*k, 40)));
             k->pointerDragged(at(*k, 20, true)); // +1
             k->pointerDragged(at(*k, 0)); // +10
             k->pointerUp(at(*k, 0));
         },
         {{50, Type::touch}, {51, Type::value}, {61, Type::value}, {61, Type::release}}, 61},
        {"a notch during a drag belongs to the drag", 50,
         [&](Knob& k) {
             ASSERT_TRUE(k->pointerDown(at(*k, 40)));
             wheel(*k, 1);
             k->pointerDragged(at(*k, 30));
             k->pointerUp(at(*k, 30));
         },
         {{50, Type::touch}, {51, Type::value}, {56, Type::value}, {56, Type::release}}, 56},
        {"an editor closed during a drag ends it", 50,
         [&](Knob& k) {
             ASSERT_TRUE(k->pointerDown(at(*k, 40)));
             k->pointerDragged(at(*k, 30));
             k.reset();
         },
         {{50, Type::touch}, {55, Type::value}, {55, Type::release}}, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree = buildParameterTree(parameterSpecs());
        tree->parameterWithAddress(addressNumber(ParameterAddress::dryWet))->setValue(c.start);
        Knob knob = knobOn("mix", "dryWet");
        sent.clear();
        c.act(knob);
        EXPECT_EQ(sent, c.sent);
        EXPECT_FLOAT_EQ(tree->parameterWithAddress(addressNumber(ParameterAddress::dryWet))->value(), c.end);
        if (knob) {
            EXPECT_EQ(knob->param->editingState.get(), EditingState::inactive);
        }
    }
}

TEST_F(KnobFixture, TheSyncToggleFlipsAtOneHalfInOneGesture) {
    root = std::make_shared<ObservableAUParameterGroup>(*tree, [](std::function<void()> work) { work(); });
    const auto platform = tree->parameterWithAddress(addressNumber(ParameterAddress::tempoSync));
    platform->tokenByAddingParameterAutomationObserver(
        [this](AUParameterAddress, AUValue value, Type type) { sent.push_back({value, type}); });
    for (const auto& [before, after] : {std::pair{0.3f, 1.0f}, std::pair{0.5f, 0.0f}}) {
        platform->setValue(before); // reaches the mirror through its observer
        sent.clear();
        SyncToggleView toggle(root->childNode("modulation")->childParameter("tempoSync"));
        const ui::Size size = toggle.preferredSize();
        toggle.setFrame({0.0, 0.0, size.width, size.height});
        ASSERT_TRUE(toggle.pointerDown({{4.0, 4.0}, {}, 1, 1}));
        toggle.pointerUp({{4.0, 4.0}, {}, 1, 1});
        EXPECT_EQ(platform->value(), after) << before;
        EXPECT_EQ(sent, (std::vector<Sent>{{after, Type::touch}, {after, Type::release}})) << before;
    }
}

TEST(ControlsStrip, EverySectionFitsItsShareOfAnEditorWideStrip) {
    auto tree = buildParameterTree(parameterSpecs());
    auto root = std::make_shared<ObservableAUParameterGroup>(*tree, [](std::function<void()> work) { work(); });
    ControlsStripView strip(root);
    strip.setFrame({0.0, 480.0, 900.0, ControlsStripView::height});
    // Eight knobs and the sync toggle, which closes the MODULATION section.
    const int sectionOf[] = {0, 0, 1, 1, 1, 2, 2, 2, 3};
    ASSERT_EQ(strip.children().size(), std::size(sectionOf));
    const double share = (900.0 - 2 * ControlsStripView::horizontalPadding - 3.0) / 4.0;
    for (size_t i = 0; i < strip.children().size(); ++i) {
        const ui::Rect f = strip.children()[i]->frame();
        const double left = ControlsStripView::horizontalPadding + sectionOf[i] * (share + 1.0);
        EXPECT_GE(f.x, left) << i;
        EXPECT_LE(f.x + f.width, left + share) << i;
        EXPECT_GE(f.y, 0.0) << i;
        EXPECT_LE(f.y + f.height, ControlsStripView::height) << i;
        if (i == 0 || sectionOf[i] != sectionOf[i - 1]) continue;
        const ui::Rect before = strip.children()[i - 1]->frame();
        EXPECT_GE(f.x, before.x + before.width + 12.0) << i;
    }
    EXPECT_EQ(strip.syncToggle(), strip.children()[7]);
    EXPECT_EQ(strip.knob("lfoDepth")->param->displayName, "LFO Depth");
}

// ---- The dial drawn offscreen ------------------------------------------------------------

struct Pixel {
    int r, g, b, a;
};

/// The pixel at `p` of an ARGB32 image (premultiplied, one 32-bit word per pixel).
Pixel pixelAt(cairo_surface_t* image, ui::Point p) {
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const auto word = *reinterpret_cast<const uint32_t*>(data + int(p.y) * stride + int(p.x) * 4);
    return {int(word >> 16 & 0xff), int(word >> 8 & 0xff), int(word & 0xff), int(word >> 24)};
}

bool isAccentCyan(Pixel p) { return p.r < 60 && p.g > 170 && p.b > 200; }

class KnobDrawingFixture : public KnobFixture {
protected:
    /// Whether the value arc shows at `degrees` on the track, drawn with the knob at `value`.
    bool arcShowsAt(RotaryKnobView& knob, float value, double degrees) {
        knob.param->setValue(value);
        cairo_surface_t* image = ui::renderToImage(knob, knob.frame().size());
        const ui::Rect dial = knob.dialRect();
        const double radius = 0.78 * (RotaryKnobView::size / 2.0 - 1.0);
        const double angle = degrees * std::numbers::pi / 180.0;
        const ui::Point onTrack{dial.x + 26.0 + radius * std::cos(angle), dial.y + 26.0 + radius * std::sin(angle)};
        const bool cyan = isAccentCyan(pixelAt(image, onTrack));
        cairo_surface_destroy(image);
        return cyan;
    }
};

TEST_F(KnobDrawingFixture, TheValueArcIsAbsentAtTheMinimumAndSweepsClockwiseFromUpperLeft) {
    auto dryWet = knobOn("mix", "dryWet");
    EXPECT_FALSE(arcShowsAt(*dryWet, 0.0f, 300.0)) << "no value arc at the minimum";
    EXPECT_FALSE(arcShowsAt(*dryWet, 0.05f, 232.0)) << "n = 0.0005 still shows none";
    EXPECT_TRUE(arcShowsAt(*dryWet, 50.0f, 300.0)) << "half way: from 225 degrees over the top to 360";
    EXPECT_FALSE(arcShowsAt(*dryWet, 50.0f, 45.0)) << "half way: nothing past the right";
    EXPECT_TRUE(arcShowsAt(*dryWet, 100.0f, 100.0)) << "at the maximum the arc reaches the lower left";
    EXPECT_FALSE(arcShowsAt(*dryWet, 100.0f, 180.0)) << "the gap faces left";
}

} // namespace
} // namespace mirel
