// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// The view tree without a window: hit testing, coordinates, and how input is routed to views.
#include "ui/Observable.h"
#include "ui/PointerRouter.h"
#include "ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace mirel::ui;

namespace {

/// Records what reaches it as lines "name:what x,y [count]".
class RecordingView : public View {
public:
    RecordingView(std::string name, std::vector<std::string>& log, bool takesPress = true, bool takesPointer = true)
        : mName(std::move(name)), mLog(log), mTakesPress(takesPress), mTakesPointer(takesPointer) {}

    bool pointerDown(const PointerEvent& e) override {
        record("down", e.location, e.clickCount);
        return mTakesPress;
    }
    void pointerDragged(const PointerEvent& e) override { record("drag", e.location); }
    void pointerUp(const PointerEvent& e) override { record("up", e.location); }
    void pointerEntered(const PointerEvent& e) override { record("enter", e.location); }
    void pointerMoved(const PointerEvent& e) override { record("move", e.location); }
    void pointerExited() override { mLog.push_back(mName + ":exit"); }
    bool keyPressed(const KeyEvent& e) override {
        mLog.push_back(mName + ":key " + e.text);
        return mTakesPress;
    }
    Cursor cursorAt(Point) const override { return cursor; }
    bool takesPointerInput() const override { return mTakesPointer; }

    Cursor cursor = Cursor::arrow;

private:
    void record(const char* what, Point p, int count = 0) {
        std::string line = mName + ":" + what + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
        if (count) line += " " + std::to_string(count);
        mLog.push_back(line);
    }

    std::string mName;
    std::vector<std::string>& mLog;
    bool mTakesPress;
    bool mTakesPointer;
};

/// root 200x100; left panel at (10,10) 80x80 holding a knob at (20,30) 20x20; a decoration
/// that lets the pointer through lies over the whole left panel.
class ViewTree : public ::testing::Test {
protected:
    ViewTree() {
        root->setFrame({0, 0, 200, 100});
        panel->setFrame({10, 10, 80, 80});
        knob->setFrame({20, 30, 20, 20});
        overlay->setFrame({0, 0, 100, 100});
        right->setFrame({100, 0, 100, 100});
        panel->addChild(knob);
        root->addChild(panel);
        root->addChild(right);
        root->addChild(overlay);
        router.setRoot(root.get());
    }

    std::vector<std::string> log;
    std::shared_ptr<RecordingView> root = std::make_shared<RecordingView>("root", log, false);
    std::shared_ptr<RecordingView> panel = std::make_shared<RecordingView>("panel", log, false);
    std::shared_ptr<RecordingView> knob = std::make_shared<RecordingView>("knob", log);
    std::shared_ptr<RecordingView> right = std::make_shared<RecordingView>("right", log);
    std::shared_ptr<RecordingView> overlay = std::make_shared<RecordingView>("overlay", log, false, false);
    PointerRouter router;
};

} // namespace

TEST_F(ViewTree, HitTestFindsTheDeepestViewThatTakesThePointer) {
    struct Case {
        Point at;
        View* expected;
    };
    const Case cases[] = {
        {{35, 45}, knob.get()},   // through the overlay, into the panel, onto the knob
        {{30, 40}, knob.get()},   // knob's top-left pixel
        {{50, 60}, panel.get()},  // just past the knob
        {{150, 50}, right.get()},
        {{5, 5}, root.get()},
        {{-1, 5}, nullptr},
        {{200, 5}, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(root->hitTest(c.at), c.expected) << c.at.x << "," << c.at.y;
}

TEST_F(ViewTree, ConvertsBetweenViewAndWindowCoordinates) {
    EXPECT_EQ(knob->toWindow({1, 2}), (Point{31, 42}));
    EXPECT_EQ(knob->fromWindow({31, 42}), (Point{1, 2}));
    EXPECT_EQ(root->fromWindow({31, 42}), (Point{31, 42}));
}

TEST_F(ViewTree, ReparentingMovesTheChild) {
    right->addChild(knob);
    EXPECT_TRUE(panel->children().empty());
    EXPECT_EQ(knob->parent(), right.get());
    EXPECT_EQ(knob->toWindow({0, 0}), (Point{120, 30}));
    right->removeChild(knob.get());
    EXPECT_EQ(knob->parent(), nullptr);
    EXPECT_EQ(root->hitTest({125, 35}), right.get());
}

TEST_F(ViewTree, PressCapturesDragsAndReleaseWhereverThePointerGoes) {
    router.press({35, 45}, 1, {}, 0.0);
    router.move({180, 95}, {});
    router.release({190, 99}, 1, {});
    const std::vector<std::string> expected{"knob:down 5,5 1", "knob:drag 150,55", "knob:up 160,59",
                                            "right:enter 90,99"};
    EXPECT_EQ(log, expected);
}

TEST_F(ViewTree, PressNobodyTakesBubblesToTheRootAndCapturesNothing) {
    router.press({50, 60}, 1, {}, 0.0);
    EXPECT_FALSE(router.isCapturing());
    const std::vector<std::string> expected{"panel:down 40,50 1", "root:down 50,60 1"};
    EXPECT_EQ(log, expected);
}

TEST_F(ViewTree, SecondPressCloseInTimeAndPlaceIsADoubleClick) {
    struct Case {
        double seconds;
        Point at;
        int button;
        int expectedCount;
    };
    const Case cases[] = {
        {0.35, {38, 47}, 1, 2}, // 0.35 s and 3.6 points away
        {0.45, {35, 45}, 1, 1}, // too late
        {0.10, {40, 45}, 1, 1}, // 5 points away
        {0.10, {35, 45}, 3, 1}, // another button
    };
    for (const auto& c : cases) {
        PointerRouter fresh;
        fresh.setRoot(root.get());
        fresh.press({35, 45}, 1, {}, 10.0);
        fresh.release({35, 45}, 1, {});
        log.clear();
        fresh.press(c.at, c.button, {}, 10.0 + c.seconds);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front().back() - '0', c.expectedCount) << log.front();
    }
}

TEST_F(ViewTree, HoverEntersMovesAndExitsWithTheViewsCursor) {
    knob->cursor = Cursor::resizeUpDown;
    router.move({35, 45}, {});
    EXPECT_EQ(router.cursor(), Cursor::resizeUpDown);
    router.move({36, 45}, {});
    router.move({150, 50}, {});
    EXPECT_EQ(router.cursor(), Cursor::arrow);
    router.leave();
    const std::vector<std::string> expected{"knob:enter 5,5", "knob:move 6,5", "knob:exit", "right:enter 50,50",
                                            "right:exit"};
    EXPECT_EQ(log, expected);
}

TEST_F(ViewTree, KeysGoToTheViewThatTookTheLastPress) {
    router.key({"a", 0, {}});
    router.press({35, 45}, 1, {}, 0.0);
    router.release({35, 45}, 1, {});
    log.clear();
    router.key({"b", 0, {}});
    const std::vector<std::string> expected{"knob:key b"};
    EXPECT_EQ(log, expected);
}

TEST_F(ViewTree, ViewRemovedDuringADragGetsNoMoreEvents) {
    router.press({35, 45}, 1, {}, 0.0);
    panel->removeChild(knob.get());
    knob.reset(); // the tree held the last reference besides this test
    router.move({40, 45}, {});
    router.release({40, 45}, 1, {});
    EXPECT_EQ(log.front(), "knob:down 5,5 1");
    EXPECT_FALSE(router.isCapturing());
}

TEST(Observable, NotifiesOnlyWhenTheValueChanges) {
    Observable<double> value(1.0);
    int calls = 0;
    const auto token = value.observe([&] { ++calls; });
    value = 1.0;
    EXPECT_EQ(calls, 0);
    value = 2.0;
    value.set(2.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value.get(), 2.0);
    value.removeObserver(token);
    value = 3.0;
    EXPECT_EQ(calls, 1);
}
