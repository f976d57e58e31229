// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// Text fields on a private X server: typed letters through the X input method (or without one),
// and copy and paste through the CLIPBOARD selection with another X client on the other side.
// Google Test first: Xlib defines None as a macro, which gtest uses as a name.
#include <gtest/gtest.h>

#include "support/ClipboardClient.h"
#include "support/SpareKeys.h"
#include "ui/SelectableTextView.h"
#include "ui/TextFieldView.h"
#include "support/UiTestSupport.h"
#include "ui/Window.h"
#include "support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

using namespace mirel;

namespace {

constexpr ui::Size kWindowSize{240.0, 40.0};


/// A view filling a window of its own.
template <class ViewType>
struct ViewWindow {
    ui::EventLoop loop;
    std::unique_ptr<ui::Window> window = ui::Window::create(loop, {kWindowSize, "text", 0, 1.0});
    std::shared_ptr<ViewType> view;

    explicit ViewWindow(std::shared_ptr<ViewType> shown) : view(std::move(shown)) {
        auto root = std::make_shared<ui::View>();
        window->setRootView(root);
        root->addChild(view);
        view->setFrame({0.0, 0.0, kWindowSize.width, kWindowSize.height});
        window->show();
    }

    bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& alsoEach = [] {}) {
        return test::pumpUntil(loop, done, alsoEach);
    }

    void press(char letter, bool control = true) {
        view->keyPressed({"", static_cast<unsigned long>(letter), {false, control, false}});
    }
};

/// A text field filling a window of its own.
struct FieldWindow : ViewWindow<ui::TextFieldView> {
    std::shared_ptr<ui::TextFieldView>& field = view;

    explicit FieldWindow(std::string text = "")
        : ViewWindow(std::make_shared<ui::TextFieldView>(
              std::move(text), "Name",
              ui::TextFieldView::Style{{}, {1, 1, 1, 1}, {1, 1, 1, 0.5}, {1, 1, 1, 1}, {0, 0.5, 1, 0.4}})) {}
};

class TextInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<test::XvfbServer>();
        test::addSpareKeys({XK_eacute, XK_dead_acute});
    }
    static void TearDownTestSuite() { server.reset(); }
    static inline std::unique_ptr<test::XvfbServer> server;
};

struct TypingCase {
    const char* name;
    const char* inputMethodModifiers; ///< XMODIFIERS for the loop
    const char* expected;             ///< after typing "é" and then dead acute + e
};

void PrintTo(const TypingCase& typing, std::ostream* out) { *out << typing.name; }

class TypingTest : public TextInputTest, public ::testing::WithParamInterface<TypingCase> {};

} // namespace

TEST_P(TypingTest, AccentedLettersArriveAsUtf8AndDeadKeysComposeThroughTheInputMethod) {
    setenv("XMODIFIERS", GetParam().inputMethodModifiers, 1);
    FieldWindow field;
    unsetenv("XMODIFIERS");
    ASSERT_TRUE(field.pumpUntil([&] { return field.window->isOpen(); }));
    const std::string id = std::to_string(field.window->nativeHandle());
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // mapped
    field.loop.idle();
    // No --sync: it waits for a pointer motion, and the pointer may already be there.
    ASSERT_EQ(test::runProgram({"xdotool", "mousemove", "--window", id, "20", "20", "click", "1"}), 0);
    ASSERT_TRUE(field.pumpUntil([&] { return field.field->isFocused(); }));
    ASSERT_EQ(test::runProgram({"xdotool", "type", "--delay", "40", "é"}), 0);
    ASSERT_EQ(test::runProgram({"xdotool", "key", "--delay", "40", "dead_acute", "e"}), 0);
    EXPECT_TRUE(field.pumpUntil([&] { return field.field->text() == GetParam().expected; }))
        << '"' << field.field->text() << '"';
}

INSTANTIATE_TEST_SUITE_P(InputMethods, TypingTest,
                         ::testing::Values(TypingCase{"BuiltInInputMethod", "", "éé"},
                                           // An input method that is not running: no input
                                           // method opens, keys are translated on their own and
                                           // a dead key types nothing.
                                           TypingCase{"NoInputMethod", "@im=not-running", "ée"}),
                         [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST_F(TextInputTest, CopiedTextIsServedToOtherClientsAsUtf8AndTargets) {
    FieldWindow field("grüße");
    test::ClipboardClient other;
    field.field->focusChanged(true);
    field.press('a');
    field.press('c');

    other.ask(other.targetsAtom());
    ASSERT_TRUE(field.pumpUntil([&] { return other.received().has_value(); }, [&] { other.handleEvents(); }));
    EXPECT_NE(other.received()->find("UTF8_STRING"), std::string::npos) << *other.received();
    other.ask(other.utf8Atom());
    ASSERT_TRUE(field.pumpUntil([&] { return other.received().has_value(); }, [&] { other.handleEvents(); }));
    EXPECT_EQ(*other.received(), "grüße");

    // Cut: the text leaves the field and stays on the clipboard.
    field.press('x');
    EXPECT_EQ(field.field->text(), "");
    other.ask(other.utf8Atom());
    ASSERT_TRUE(field.pumpUntil([&] { return other.received().has_value(); }, [&] { other.handleEvents(); }));
    EXPECT_EQ(*other.received(), "grüße");
}

TEST_F(TextInputTest, PasteTakesAnotherClientsTextWithoutWaitingAndReplacesTheSelection) {
    FieldWindow field("old");
    test::ClipboardClient other;
    other.own("héllo wörld");
    field.field->focusChanged(true);
    field.press('a');
    field.press('v');
    field.press('v');
    EXPECT_EQ(field.field->text(), "old") << "the paste arrives later, through the event loop";
    EXPECT_TRUE(field.pumpUntil([&] { return field.field->text() == "héllo wörldhéllo wörld"; },
                                [&] { other.handleEvents(); }))
        << field.field->text();
}

TEST_F(TextInputTest, ReadOnlyTextIsSelectedWithThePointerOrWhollyAndCopiedForOtherClients) {
    const std::string text = "first: PASS\nsecond: grüße\nlast";
    ViewWindow<ui::SelectableTextView> shown(
        std::make_shared<ui::SelectableTextView>(text, ui::SelectableTextView::Style{{}, {1, 1, 1, 1}, {0, 0.5, 1, 0.4}}));
    ui::SelectableTextView& view = *shown.view;
    test::ClipboardClient other;
    const auto clipboard = [&] {
        other.ask(other.utf8Atom());
        return shown.pumpUntil([&] { return other.received().has_value(); }, [&] { other.handleEvents(); })
                   ? *other.received()
                   : "(no answer)";
    };
    const double line = view.lineHeight();
    const double pastTheEnd = kWindowSize.width;

    // A drag from the start of the second line to past the end of the third takes both lines.
    view.pointerDown({{0.0, 1.5 * line}, {}, 1, 1});
    view.pointerDragged({{pastTheEnd, 2.5 * line}, {}, 1, 1});
    EXPECT_EQ(view.selectedText(), "second: grüße\nlast");
    shown.press('c');
    EXPECT_EQ(clipboard(), "second: grüße\nlast");

    // Shift+click extends back into the first line; above the text counts as its first line.
    view.pointerDown({{0.0, -line}, {true, false, false}, 1, 1});
    EXPECT_EQ(view.selectedText(), "first: PASS\n");

    // Ctrl+A and a double click select everything.
    shown.press('a');
    shown.press('c');
    EXPECT_EQ(clipboard(), text);
    view.pointerDown({{0.0, 0.0}, {}, 1, 1});
    EXPECT_EQ(view.selectedText(), "");
    view.pointerDown({{0.0, 0.0}, {}, 1, 2});
    EXPECT_EQ(view.selectedText(), text);

    // Copying nothing leaves the clipboard as it was; the text is never edited by keys.
    view.pointerDown({{0.0, 0.0}, {}, 1, 1});
    shown.press('c');
    shown.press('x');
    view.keyPressed({"z", 'z', {}});
    EXPECT_EQ(view.text(), text);
    EXPECT_EQ(clipboard(), text);
}

namespace {

constexpr ui::Size kHostSize{400.0, 100.0};
constexpr ui::Rect kEmbeddedField{0.0, 0.0, 240.0, 40.0};
constexpr ui::Rect kElsewhere{0.0, 50.0, 240.0, 40.0};

/// A view that takes every press, so a press on it takes the keyboard from the field.
struct PressTarget : ui::View {
    bool pointerDown(const ui::PointerEvent&) override { return true; }
};

/// A host's top-level window as toolkits make one, on a connection of its own: the keyboard
/// focus on a small child window of its own, where the host's shortcuts listen.
class FocusHoldingHost {
public:
    FocusHoldingHost() : mDisplay(XOpenDisplay(nullptr)) {
        mTopLevel = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, unsigned(kHostSize.width),
                                        unsigned(kHostSize.height), 0, 0, 0);
        mFocusWindow = XCreateSimpleWindow(mDisplay, mTopLevel, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(mDisplay, mFocusWindow, KeyPressMask);
        XMapWindow(mDisplay, mFocusWindow);
        XMapWindow(mDisplay, mTopLevel);
        takeFocusBack();
    }
    ~FocusHoldingHost() {
        XDestroyWindow(mDisplay, mTopLevel);
        XCloseDisplay(mDisplay);
    }
    FocusHoldingHost(const FocusHoldingHost&) = delete;
    FocusHoldingHost& operator=(const FocusHoldingHost&) = delete;

    /// As when the user clicks into the host.
    void takeFocusBack() {
        XSetInputFocus(mDisplay, mFocusWindow, RevertToParent, CurrentTime);
        XSync(mDisplay, False);
    }
    unsigned long topLevel() const { return mTopLevel; }
    bool hasFocus() const { return focus() == mFocusWindow; }
    unsigned long focus() const {
        ::Window focused = 0;
        int revertTo = 0;
        XGetInputFocus(mDisplay, &focused, &revertTo);
        return focused;
    }
    /// The key presses the host's focus window received since the last call.
    int takeKeyPresses() {
        XSync(mDisplay, False);
        int presses = 0;
        XEvent event;
        while (XCheckWindowEvent(mDisplay, mFocusWindow, KeyPressMask, &event)) ++presses;
        return presses;
    }

private:
    Display* mDisplay;
    ::Window mTopLevel = 0;
    ::Window mFocusWindow = 0;
};

/// A window with a text field and a view beside it, embedded in the host's top-level window.
struct EmbeddedField {
    FocusHoldingHost host;
    ui::EventLoop loop;
    std::unique_ptr<ui::Window> window = ui::Window::create(loop, {kHostSize, "", host.topLevel(), 1.0});
    std::shared_ptr<ui::View> root = std::make_shared<ui::View>();
    std::shared_ptr<ui::TextFieldView> field = std::make_shared<ui::TextFieldView>(
        "", "Name", ui::TextFieldView::Style{{}, {1, 1, 1, 1}, {1, 1, 1, 0.5}, {1, 1, 1, 1}, {0, 0.5, 1, 0.4}});
    std::shared_ptr<PressTarget> elsewhere = std::make_shared<PressTarget>();

    EmbeddedField() {
        window->setRootView(root);
        root->addChild(field);
        root->addChild(elsewhere);
        field->setFrame(kEmbeddedField);
        elsewhere->setFrame(kElsewhere);
        window->show();
    }

    bool pumpUntil(const std::function<bool()>& done) { return test::pumpUntil(loop, done); }
    bool clickAt(ui::Rect area) {
        const std::string id = std::to_string(window->nativeHandle());
        const int x = int(area.x + area.width / 2.0), y = int(area.y + area.height / 2.0);
        if (test::runProgram({"xdotool", "mousemove", "--window", id, std::to_string(x), std::to_string(y), "click",
                              "1"}) != 0)
            return false;
        loop.idle();
        return true;
    }
    bool type(const std::string& text) { return test::runProgram({"xdotool", "type", "--delay", "40", text}) == 0; }
};

/// How the field lets go of the keyboard.
struct LettingGoCase {
    const char* name;
    std::function<void(EmbeddedField&)> letGo;
};

void PrintTo(const LettingGoCase& letting, std::ostream* out) { *out << letting.name; }

class EmbeddedTypingTest : public TextInputTest, public ::testing::WithParamInterface<LettingGoCase> {};

} // namespace

// In the host's place the keys would go to its shortcuts: "My Wash" arrived as "MyWsh", the
// space started the transport.
TEST_P(EmbeddedTypingTest, ClickedFieldTakesTheHostsKeyboardAndGivesItBackWhenItLetsGo) {
    EmbeddedField embedded;
    ASSERT_TRUE(embedded.host.hasFocus());
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // mapped
    embedded.loop.idle();

    ASSERT_TRUE(embedded.clickAt(kEmbeddedField));
    ASSERT_TRUE(embedded.pumpUntil([&] { return embedded.field->isFocused(); }));
    EXPECT_EQ(embedded.host.focus(), embedded.window->nativeHandle());
    ASSERT_TRUE(embedded.type("My"));
    ASSERT_TRUE(embedded.pumpUntil([&] { return embedded.field->text() == "My"; })) << embedded.field->text();

    // The host took the keyboard back meanwhile (a click into it): a click on the field, which
    // has the focus still, takes it again. Clicked further right, past the text: no double click.
    embedded.host.takeFocusBack();
    ASSERT_TRUE(embedded.clickAt({kEmbeddedField.width / 2.0, 0.0, kEmbeddedField.width / 2.0, kEmbeddedField.height}));
    ASSERT_TRUE(embedded.pumpUntil([&] { return embedded.host.focus() == embedded.window->nativeHandle(); }));
    ASSERT_TRUE(embedded.type(" Wash"));
    EXPECT_TRUE(embedded.pumpUntil([&] { return embedded.field->text() == "My Wash"; })) << embedded.field->text();
    EXPECT_EQ(embedded.host.takeKeyPresses(), 0) << "keys reached the host";

    GetParam().letGo(embedded);
    EXPECT_TRUE(embedded.pumpUntil([&] { return embedded.host.hasFocus(); }))
        << "the focus is on " << embedded.host.focus() << ", not back on the host's focus window";
    ASSERT_TRUE(embedded.type("x"));
    EXPECT_EQ(embedded.host.takeKeyPresses(), 1) << "the host's keyboard again";
    EXPECT_EQ(embedded.field->text(), "My Wash");
}

INSTANTIATE_TEST_SUITE_P(
    LettingGo, EmbeddedTypingTest,
    ::testing::Values(LettingGoCase{"PressElsewhere",
                                    [](EmbeddedField& embedded) { ASSERT_TRUE(embedded.clickAt(kElsewhere)); }},
                      // As when the dialog holding the field closes.
                      LettingGoCase{"FieldLeavesTheWindow",
                                    [](EmbeddedField& embedded) { embedded.root->removeChild(embedded.field.get()); }},
                      LettingGoCase{"WindowCloses", [](EmbeddedField& embedded) { embedded.window->close(); }}),
    [](const ::testing::TestParamInfo<LettingGoCase>& info) { return std::string(info.param.name); });
