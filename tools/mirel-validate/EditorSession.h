// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A plug-in's X11 editor hosted the way an LV2 host embeds one: its library loaded once, each
// opening an instance inside a parent window of the host's, driven by idle calls, fed the
// plug-in's port values and output events, its port writes checked and handed to the plug-in.

#include "mirel-validate/ValidationContext.h"

#include <lv2/ui/ui.h>

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace mirel::validate {

/// The plug-in's X11 editor and its library; `find` returns none when the plug-in has none.
struct EditorLibrary {
    std::string uri;
    std::string bundlePath;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    std::vector<std::string> requiredFeatures;

    ~EditorLibrary();
    static std::unique_ptr<EditorLibrary> find(ValidationContext& context, std::string& failure);
};

/// One opening of the editor in a parent window of `display`, next to a running instance.
class EditorSession {
public:
    EditorSession(ValidationContext& context, const EditorLibrary& editor, Display* display,
                  lv2host::PluginInstance& instance);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    bool opened() const { return mHandle != nullptr; }
    /// One host cycle: the editor's writes to the plug-in, a run, the plug-in's outputs to the
    /// editor, an idle call, the parent's events. False when the editor asks to close.
    bool cycle();
    /// Every port write that was not to an input port with a value it allows.
    const std::vector<std::string>& badWrites() const { return mBadWrites; }

    /// The host's features for the editor, by URI (the editor is checked against them).
    static bool offers(const std::string& feature);

private:
    // The editor's callbacks, on the thread that drives it (the test's).
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer);
    static int resize(LV2UI_Feature_Handle handle, int width, int height);
    void take(uint32_t port, uint32_t size, uint32_t protocol, const void* buffer);
    void badWrite(const std::string& what);
    void deliverControls(bool all);
    void deliverEvents();
    void runPlugin();

    ValidationContext& mContext;
    const EditorLibrary& mEditor;
    Display* mDisplay;
    lv2host::PluginInstance& mInstance;
    Window mParent = 0;
    LV2UI_Handle mHandle = nullptr;
    const LV2UI_Idle_Interface* mIdle = nullptr;
    LV2UI_Resize mResize{};
    std::vector<LV2_Feature> mFeatureStorage;
    std::vector<const LV2_Feature*> mFeatures;
    std::vector<float> mDelivered;                          // last control value sent, by port
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> mPendingEvents; // from the editor
    std::vector<std::string> mBadWrites;
    lv2host::Signal mInput;
    LV2_URID mEventTransfer;
    LV2_URID mSequence;
    LV2_URID mFloatProtocol; // 0 is the float protocol too, and what editors write

};

} // namespace mirel::validate
