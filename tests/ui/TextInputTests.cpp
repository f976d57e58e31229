// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// Text fields on a private X server: typed letters through the X input method (or without one),
// and copy and paste through the CLIPBOARD selection with another X client on the other side.
// Google Test first: Xlib defines None as a macro, which gtest uses as a name.
#include <gtest/gtest.h>

#include "SpareKeys.h"
#include "TextFieldView.h"
#include "Window.h"
#include "XvfbServer.h"

#include <X11/Xatom.h>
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

/// A text field filling a window of its own.
struct FieldWindow {
    ui::EventLoop loop;
    std::unique_ptr<ui::Window> window = ui::Window::create(loop, {kWindowSize, "field", 0, 1.0});
    std::shared_ptr<ui::TextFieldView> field;

    explicit FieldWindow(std::string text = "")
        : field(std::make_shared<ui::TextFieldView>(
              std::move(text), "Name",
              ui::TextFieldView::Style{{}, {1, 1, 1, 1}, {1, 1, 1, 0.5}, {1, 1, 1, 1}, {0, 0.5, 1, 0.4}})) {
        auto root = std::make_shared<ui::View>();
        window->setRootView(root);
        root->addChild(field);
        field->setFrame({0.0, 0.0, kWindowSize.width, kWindowSize.height});
        window->show();
    }

    /// Pumps the loop (and `alsoEach`) without blocking until `done` holds or a deadline passes.
    bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& alsoEach = [] {}) {
        const double deadline = ui::EventLoop::now() + 10.0;
        while (!done()) {
            if (ui::EventLoop::now() > deadline) return false;
            loop.idle();
            alsoEach();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    void press(char letter, bool control = true) {
        field->keyPressed({"", static_cast<unsigned long>(letter), {false, control, false}});
    }
};

/// Another program on the display, with a window of its own that can own CLIPBOARD or ask for it.
class ClipboardClient {
public:
    ClipboardClient()
        : mDisplay(XOpenDisplay(nullptr)),
          mWindow(XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0)),
          mClipboard(XInternAtom(mDisplay, "CLIPBOARD", False)), mUtf8(XInternAtom(mDisplay, "UTF8_STRING", False)),
          mTargets(XInternAtom(mDisplay, "TARGETS", False)), mProperty(XInternAtom(mDisplay, "RECEIVED", False)) {}
    ~ClipboardClient() {
        XDestroyWindow(mDisplay, mWindow);
        XCloseDisplay(mDisplay);
    }

    void own(std::string text) {
        mText = std::move(text);
        XSetSelectionOwner(mDisplay, mClipboard, mWindow, CurrentTime);
        XSync(mDisplay, False);
    }

    void ask(Atom target) {
        mReceived.reset();
        XConvertSelection(mDisplay, mClipboard, target, mProperty, mWindow, CurrentTime);
        XFlush(mDisplay);
    }

    /// Answers requests for the owned text and takes in answers to `ask`.
    void handleEvents() {
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type == SelectionRequest) answer(event.xselectionrequest);
            if (event.type == SelectionNotify) receive(event.xselection);
        }
    }

    const std::optional<std::string>& received() const { return mReceived; }
    Atom targetsAtom() const { return mTargets; }
    Atom utf8Atom() const { return mUtf8; }
    std::string atomName(Atom atom) const {
        char* name = XGetAtomName(mDisplay, atom);
        std::string result = name ? name : "";
        if (name) XFree(name);
        return result;
    }

private:
    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection = {SelectionNotify, 0, True, mDisplay, request.requestor, request.selection,
                            request.target, None, request.time};
        if (request.target == mUtf8) {
            XChangeProperty(mDisplay, request.requestor, request.property, mUtf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(mText.data()), int(mText.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(mDisplay, request.requestor, False, NoEventMask, &reply);
        XFlush(mDisplay);
    }

    void receive(const XSelectionEvent& notification) {
        if (notification.property == None) {
            mReceived = "(refused)";
            return;
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(mDisplay, mWindow, mProperty, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                           &remaining, &data);
        std::string value;
        if (type == XA_ATOM)
            for (unsigned long i = 0; i < count; ++i) value += atomName(reinterpret_cast<Atom*>(data)[i]) + " ";
        else if (data)
            value.assign(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
        mReceived = value;
    }

    Display* mDisplay;
    ::Window mWindow;
    Atom mClipboard, mUtf8, mTargets, mProperty;
    std::string mText;
    std::optional<std::string> mReceived;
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
    ClipboardClient other;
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
    ClipboardClient other;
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
