// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The test echo's editor: a plain X11 window inside the host's parent window that sets the
// gain now and then from its idle calls, as a user turning a knob would. Built for every
// variant of the echo; the `editor` variant's also writes a feedback beyond the range and a
// value to the latency output.
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

#define MIREL_FAULTY_TEXT(name) #name
#define MIREL_FAULTY_NAME(name) MIREL_FAULTY_TEXT(name)
constexpr const char* kVariant = MIREL_FAULTY_NAME(MIREL_FAULTY_VARIANT);
constexpr const char* kEditorUri = "http://zvel.audio/lv2/faulty#" MIREL_FAULTY_NAME(MIREL_FAULTY_VARIANT) "-editor";
constexpr bool kFaulty = std::string_view(kVariant) == "editor";

constexpr uint32_t kLatencyPort = 6;
constexpr uint32_t kGainPort = 7;
constexpr uint32_t kFeedbackPort = 8;
constexpr float kGainStep = 0.5f;
constexpr float kBeyondFeedback = 5.0f;
constexpr unsigned kWidth = 320;
constexpr unsigned kHeight = 200;
/// One write every this many idle calls.
constexpr int kWriteEvery = 8;

struct Editor {
    Display* display = nullptr;
    Window window = 0;
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    float gain = 0.0f;
    int idles = 0;

    void send(uint32_t port, float value) const { write(controller, port, sizeof value, 0, &value); }
};

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    Window parent = 0;
    for (size_t i = 0; features != nullptr && features[i] != nullptr; ++i) {
        if (std::strcmp(features[i]->URI, LV2_UI__parent) == 0) parent = Window(reinterpret_cast<uintptr_t>(features[i]->data));
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || parent == 0) {
        if (display != nullptr) XCloseDisplay(display);
        return nullptr;
    }
    auto* editor = new Editor{display, XCreateSimpleWindow(display, parent, 0, 0, kWidth, kHeight, 0, 0, 0), write,
                              controller};
    XMapWindow(display, editor->window);
    XFlush(display);
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(editor->window));
    return editor;
}

void cleanup(LV2UI_Handle handle) {
    auto* editor = static_cast<Editor*>(handle);
    XDestroyWindow(editor->display, editor->window);
    XCloseDisplay(editor->display);
    delete editor;
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    auto* editor = static_cast<Editor*>(handle);
    if (port == kGainPort && format == 0 && size == sizeof(float)) std::memcpy(&editor->gain, buffer, sizeof(float));
}

int idle(LV2UI_Handle handle) {
    auto* editor = static_cast<Editor*>(handle);
    while (XPending(editor->display) > 0) {
        XEvent event;
        XNextEvent(editor->display, &event);
    }
    if (++editor->idles % kWriteEvery != 0) return 0;
    editor->send(kGainPort, editor->gain > 0.0f ? 0.0f : kGainStep);
    if constexpr (kFaulty) {
        editor->send(kFeedbackPort, kBeyondFeedback);
        editor->send(kLatencyPort, 0.0f);
    }
    return 0;
}

const void* extensionData(const char* uri) {
    static const LV2UI_Idle_Interface kIdle{idle};
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdle : nullptr;
}

const LV2UI_Descriptor kDescriptor{kEditorUri, instantiate, cleanup, portEvent, extensionData};

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
