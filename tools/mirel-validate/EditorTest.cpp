// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// editor: the plug-in's X11 editor, embedded in a parent window, opened, driven by idle calls
// while the plug-in runs and its port values and output events reach the editor, closed, and
// opened again ten times. It must not crash or hang (the test's process fails either way),
// cause X errors, or write to a port other than an input, or a value outside a control's range.
// Without a display the test is skipped.
#include "mirel-validate/EditorSession.h"
#include "mirel-validate/ValidationBattery.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace mirel::validate {

namespace {

constexpr int kReopenings = 10;
/// Host cycles (a run and an idle call each) per opening and level, one every idle period as
/// hosts call an editor's idle at their screen's pace: the editor's timers and drawing run.
constexpr int kCyclesPerOpeningAndLevel = 10;
constexpr auto kIdlePeriod = std::chrono::milliseconds(10);
constexpr size_t kErrorTextBytes = 128;

/// The first X error of this process (the test's own). Xlib's default handler would end the
/// process at the first; its handler takes no user data, so the record is the process's one.
std::string& firstXError() {
    static std::string error;
    return error;
}

int recordXError(Display* display, XErrorEvent* event) {
    if (!firstXError().empty()) return 0;
    char text[kErrorTextBytes] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    firstXError() = std::string(text) + " (request " + std::to_string(event->request_code) + ")";
    return 0;
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

} // namespace

TestOutcome testEditor(ValidationContext& context) {
    std::string failure;
    const std::unique_ptr<EditorLibrary> editor = EditorLibrary::find(context, failure);
    if (editor == nullptr) return TestOutcome::pass("no X11 editor");
    if (!failure.empty()) return TestOutcome::fail(failure);
    for (const std::string& feature : editor->requiredFeatures) {
        if (!EditorSession::offers(feature)) return TestOutcome::skip("the editor requires " + feature);
    }
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return TestOutcome::skip("no display");
    XInitThreads();
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) return TestOutcome::skip("no display");
    XSetErrorHandler(recordXError);
    auto instance = context.activeInstance();
    Findings findings;
    for (int opening = 0; opening <= kReopenings; ++opening) {
        context.note("editor opening " + std::to_string(opening + 1));
        EditorSession session(context, *editor, display.get(), *instance);
        if (!session.opened()) {
            findings.add("opening " + std::to_string(opening + 1) + ": the editor gives no instance");
            break;
        }
        const int cycles = kCyclesPerOpeningAndLevel * context.options().level;
        for (int cycle = 0; cycle < cycles && session.cycle(); ++cycle) std::this_thread::sleep_for(kIdlePeriod);
        context.note("closing the editor after opening " + std::to_string(opening + 1));
        if (!session.badWrites().empty()) {
            for (const std::string& write : session.badWrites()) findings.add("the editor " + write);
            break;
        }
    }
    if (!firstXError().empty()) findings.add("X error: " + firstXError());
    return findings.outcome("opened, driven and closed " + std::to_string(kReopenings + 1) + " times");
}

} // namespace mirel::validate
