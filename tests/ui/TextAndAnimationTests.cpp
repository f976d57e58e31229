// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The toolkit's text-field editing model, its easing curve, and the overlay's dimmer.
#include "ui/Animation.h"
#include "ui/OverlayView.h"
#include "ui/PointerRouter.h"
#include "ui/ScrollView.h"
#include "ui/TextEditBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace mirel::ui;

namespace {

struct EditCase {
    const char* name;
    std::function<void(TextEditBuffer&)> steps;
    std::string text;
    size_t caret;
    std::string selected;
};

TEST(TextEditBuffer, EditsByWholeCharacters) {
    const std::string accented = "caf\xC3\xA9"; // "café": the é is two bytes
    const EditCase cases[] = {
        {"typing appends at the caret", [](TextEditBuffer& b) { b.insert("s"); }, "caf\xC3\xA9s", 6, ""},
        {"backspace removes the whole é", [](TextEditBuffer& b) { b.deleteBackward(); }, "caf", 3, ""},
        {"left steps over the é", [](TextEditBuffer& b) { b.moveLeft(false); b.insert("x"); }, "cafx\xC3\xA9", 4, ""},
        {"home then delete", [](TextEditBuffer& b) { b.moveToStart(false); b.deleteForward(); }, "af\xC3\xA9", 0, ""},
        {"shift-left selects the é", [](TextEditBuffer& b) { b.moveLeft(true); }, accented, 3, "\xC3\xA9"},
        {"typing replaces the selection", [](TextEditBuffer& b) { b.selectAll(); b.insert("Tea"); }, "Tea", 3, ""},
        {"left collapses a selection to its start", [](TextEditBuffer& b) { b.selectAll(); b.moveLeft(false); }, accented, 0, ""},
        {"backspace deletes a selection only", [](TextEditBuffer& b) { b.moveToStart(false); b.moveRight(true); b.moveRight(true); b.deleteBackward(); }, "f\xC3\xA9", 0, ""},
        {"line breaks are not typed", [](TextEditBuffer& b) { b.insert("a\nb"); }, accented + "ab", 7, ""},
        {"a caret inside a character rounds down", [](TextEditBuffer& b) { b.placeCaret(4, false); }, accented, 3, ""},
        {"nothing to delete at the start", [](TextEditBuffer& b) { b.moveToStart(false); b.deleteBackward(); }, accented, 0, ""},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextEditBuffer buffer(accented);
        c.steps(buffer);
        EXPECT_EQ(buffer.text(), c.text);
        EXPECT_EQ(buffer.caret(), c.caret);
        EXPECT_EQ(buffer.selectedText(), c.selected);
    }
}

TEST(Animation, EaseInOutStartsAndEndsSlowlyAndReachesItsTarget) {
    EXPECT_EQ(eased(Easing::easeInOut, 0.0), 0.0);
    EXPECT_NEAR(eased(Easing::easeInOut, 0.5), 0.5, 1e-9);
    EXPECT_NEAR(eased(Easing::easeInOut, 1.0), 1.0, 1e-9);
    EXPECT_LT(eased(Easing::easeInOut, 0.1), 0.1);
    EXPECT_GT(eased(Easing::easeInOut, 0.9), 0.9);
    AnimatedValue<double> value(10.0);
    value.animateTo(20.0, 5.0, 1.0, Easing::linear);
    EXPECT_EQ(value.value(5.5), 15.0);
    value.animateTo(0.0, 5.5, 1.0, Easing::linear); // retargeted mid-way: starts from where it is
    EXPECT_EQ(value.value(5.5), 15.0);
    EXPECT_EQ(value.value(7.0), 0.0);
    EXPECT_FALSE(value.isAnimating(7.0));
}

TEST(ScrollView, TheWheelAndTheIndicatorScrollWithinTheContent) {
    auto content = std::make_shared<View>();
    auto scroll = std::make_shared<ScrollView>(content);
    scroll->setFrame({0.0, 0.0, 100.0, 250.0});
    scroll->setContentHeight(500.0);
    EXPECT_EQ(scroll->indicatorFrame().height, 125.0);
    PointerRouter router;
    router.setRoot(scroll.get());
    router.scroll({50.0, 50.0}, 0.0, -2.0, {});
    EXPECT_EQ(scroll->offset(), 2.0 * ScrollView::pointsPerWheelStep);
    EXPECT_EQ(content->frame().y, -scroll->offset());
    const Rect thumb = scroll->indicatorFrame();
    router.press({thumb.x + 1.0, thumb.y + 10.0}, 1, {}, 0.0);
    router.move({thumb.x + 1.0, thumb.y + 10.0 + 500.0}, {});
    router.release({thumb.x + 1.0, thumb.y + 510.0}, 1, {});
    EXPECT_EQ(scroll->offset(), scroll->maximumOffset());
    scroll->setContentHeight(100.0);
    EXPECT_EQ(scroll->offset(), 0.0);
    EXPECT_EQ(scroll->indicatorFrame().height, 0.0) << "nothing to scroll: no indicator";
}

} // namespace
