// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// A text field narrower than its text, without a window: the caret stays inside the field while
// typing and moving, and clicks on the scrolled text land on the characters shown there.
#include "ui/TextFieldView.h"
#include "ui/TextMeasure.h"

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <memory>
#include <string>

namespace mirel::ui {
namespace {

constexpr double kFieldWidth = 120.0;
constexpr double kFieldHeight = 30.0;

class TextFieldScrollTest : public ::testing::Test {
protected:
    TextFieldScrollTest() {
        field->setFrame({0.0, 0.0, kFieldWidth, kFieldHeight});
        field->focusChanged(true);
    }
    void key(unsigned long keysym, bool shift = false) { field->keyPressed({"", keysym, {shift, false, false}}); }
    void type(const std::string& text) {
        for (char c : text) field->keyPressed({std::string(1, c), static_cast<unsigned long>(c), {}});
    }
    void click(double x) { field->pointerDown({{x, kFieldHeight / 2.0}, {}, 1, 1}); }
    double left() const { return style.padding; }
    double right() const { return kFieldWidth - style.padding; }
    void expectCaretInside() const {
        EXPECT_GE(field->caretX(), left());
        EXPECT_LE(field->caretX(), right());
    }
    /// The text's offset whose position on screen is nearest `x`, measured here on its own.
    size_t offsetShownAt(double x) const {
        return offsetNearestX(field->text(), x - left() + field->scrollOffset(), style.font);
    }

    TextFieldView::Style style{{}, {1, 1, 1, 1}, {1, 1, 1, 0.5}, {1, 1, 1, 1}, {0, 0.5, 1, 0.4}};
    std::shared_ptr<TextFieldView> field = std::make_shared<TextFieldView>("", "Name", style);
    const std::string longText = "A preset name far longer than the field is wide, typed to the end";
};

TEST_F(TextFieldScrollTest, TheCaretStaysInsideTheFieldWhileTypingAndMoving) {
    for (char c : longText) {
        type(std::string(1, c));
        expectCaretInside();
    }
    EXPECT_GT(field->scrollOffset(), 0.0);
    EXPECT_NEAR(field->caretX(), right(), 1.0) << "the end of the text at the right edge";
    struct Step {
        const char* name;
        unsigned long keysym;
        size_t caret;
    };
    for (const Step& step : {Step{"Home", XK_Home, 0}, Step{"End", XK_End, longText.size()},
                             Step{"Home again", XK_Home, 0}, Step{"Right", XK_Right, 1}}) {
        SCOPED_TRACE(step.name);
        key(step.keysym);
        EXPECT_EQ(field->buffer().caret(), step.caret);
        expectCaretInside();
    }
    key(XK_End);
    for (size_t i = 0; i < longText.size(); ++i) key(XK_BackSpace);
    EXPECT_EQ(field->scrollOffset(), 0.0) << "an emptied field scrolls back";
}

TEST_F(TextFieldScrollTest, ClicksOnScrolledTextPlaceTheCaretAtTheCharacterShownThere) {
    type(longText);
    for (const double x : {left(), left() + 30.0, right() - 20.0, right()}) {
        SCOPED_TRACE(x);
        const size_t expected = offsetShownAt(x);
        click(x);
        EXPECT_EQ(field->buffer().caret(), expected);
        EXPECT_NEAR(field->caretX(), x, measureText("W", style.font).width);
    }
    click(right());
    EXPECT_EQ(field->buffer().caret(), longText.size()) << "the end is where it shows";
    EXPECT_GT(offsetShownAt(left()), 0u) << "the start scrolled out of view";

    // Selecting from the end to the left edge takes what shows between them.
    const size_t shownStart = offsetShownAt(left());
    field->pointerDragged({{left(), kFieldHeight / 2.0}, {}, 1, 1});
    EXPECT_EQ(field->buffer().selectionStart(), shownStart);
    EXPECT_EQ(field->buffer().selectionEnd(), longText.size());
}

} // namespace
} // namespace mirel::ui
