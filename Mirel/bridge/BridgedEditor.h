// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The plug-in's own X11 editor inside the bridge process, embedded in the host application's
// window (ui:parent is the window id the application passed). It runs on the bridge's main
// thread from regular idle calls; its port writes go to the plug-in and the plug-in's messages
// come back through the plug-in's lock-free hand-offs. It is drawn at the host window's scale
// (ui:scaleFactor).

#include "bridge/BridgedPlugin.h"

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <functional>
#include <string>
#include <vector>

namespace mirel::host {

class BridgedEditor {
public:
    /// Called when the editor asks for a size (ui:resize).
    using ResizeHandler = std::function<void(int width, int height)>;

    /// Opens the plug-in's X11 editor inside window `parent` at `scale` device pixels per point;
    /// throws std::runtime_error when the plug-in has none or it cannot be opened.
    BridgedEditor(LilvWorld* world, BridgedPlugin& plugin, unsigned long parent, double scale,
                  ResizeHandler onResize);
    ~BridgedEditor();
    BridgedEditor(const BridgedEditor&) = delete;
    BridgedEditor& operator=(const BridgedEditor&) = delete;

    /// The plug-in's messages to the editor, then the editor's own idle work; false once the
    /// editor has closed.
    bool idle();
    /// Tells the editor of a control value the host changed.
    void controlChanged(uint32_t port, float value);

private:
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    static int resize(LV2UI_Feature_Handle handle, int width, int height);
    static void touch(LV2UI_Feature_Handle, uint32_t, bool) {}

    BridgedPlugin& mPlugin;
    ResizeHandler mOnResize;
    void* mLibrary = nullptr;
    const LV2UI_Descriptor* mDescriptor = nullptr;
    const LV2UI_Idle_Interface* mIdle = nullptr;
    LV2UI_Handle mHandle = nullptr;
    LV2UI_Resize mResize{};
    LV2UI_Touch mTouch{};
    uint32_t mEventTransfer = 0;
    float mScaleFactor;
    LV2_Options_Option mOptions[2]{}; // ui:scaleFactor, then the end of the list
    std::vector<uint64_t> mMessage = std::vector<uint64_t>(BridgedPlugin::EditorRing::kLargestBody / sizeof(uint64_t));
};

} // namespace mirel::host
