// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A small host for the plug-in's editor, as a real host drives it: the UI library found through
// lilv and loaded on its own, embedded in an X window of the host's, its port writes delivered
// to the running plug-in (PluginHost) and the plug-in's notify messages delivered back, idle
// called regularly. The editor runs on the test's thread or on a thread of its own, as hosts
// differ; between the two sides only copies travel.

#include "lv2/LV2Uris.h"
#include "lv2/EditorFrameCount.h"
#include "support/PluginHost.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mirel::test {

class EditorUiHost {
public:
    enum class Threading { hostThread, ownThread };

    /// What the editor sent for one control port, with the gesture around it.
    struct ControlWrite {
        uint32_t port;
        std::string what; ///< "touch", "value" or "release"
        float value;
    };

    /// Opens the editor of `plugin`'s instance inside a new window of the host on DISPLAY,
    /// offering it `scaleFactor` (ui:scaleFactor) when given.
    EditorUiHost(LV2World& world, PluginHost& plugin, Threading threading,
                 std::optional<float> scaleFactor = std::nullopt);
    ~EditorUiHost();
    EditorUiHost(const EditorUiHost&) = delete;
    EditorUiHost& operator=(const EditorUiHost&) = delete;

    /// One host cycle: the editor's writes to the plug-in, a run of 512 frames, the plug-in's
    /// messages and changed controls to the editor, and (on the host thread) an idle call.
    /// While the plug-in is not running (a stalled render thread, a host that runs plug-ins only
    /// while its transport rolls) only the editor is idled and its writes wait in the queue.
    void cycle();
    void setPluginRunning(bool running) { mPluginRunning = running; }
    /// Closes the editor (on the host's thread) while the host and its queue go on.
    void closeEditor();
    /// Cycles for about `seconds`.
    void cycleFor(double seconds);

    /// The host's window holding the editor (an X window id, for xdotool).
    std::string windowId() const { return std::to_string(mParent); }
    /// True while the X keyboard focus is on the host's own focus window, where toolkits keep
    /// it and their shortcuts listen.
    bool hostHasKeyboardFocus() const;
    /// The editor's own window, which it gave as its widget.
    std::string editorWindowId() const { return std::to_string(mEditorWindow); }
    /// Every control write and touch the editor made so far, in order.
    std::vector<ControlWrite> controlWrites() const;
    int atomMessagesFromEditor() const;
    /// How many curves the editor sent to the plug-in (delivered or still queued).
    int curvesFromEditor() const;
    bool editorAlive() const { return mHandle != nullptr; }
    /// The size the editor last asked for (ui:resize), in pixels; 0 x 0 before it asked.
    std::pair<int, int> requestedSize() const;

    // On the host's thread only (Threading::hostThread), like every call into the editor.
    /// The editor's ui:showInterface; what show or hide returned.
    int showEditor();
    int hideEditor();
    /// Maps or unmaps the host's window holding the editor, as hosts hide embedded editors.
    void setHostWindowMapped(bool mapped);
    /// What the editor's last idle call returned (0: keep it open).
    int lastIdleResult() const { return mLastIdleResult; }
    /// How many pictures the editor's window has drawn so far (its library's own extension).
    uint64_t paintedFrames() const;

private:
    struct Event {
        uint32_t port;
        uint32_t format;
        std::vector<uint8_t> bytes;
    };
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    static void touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed);
    static int resize(LV2UI_Feature_Handle handle, int width, int height);
    void openEditor();
    void deliverToEditor();
    /// The editor's idle call with what the plug-in told it, when the editor runs on this thread.
    void idleEditor();
    void editorThread();

    LV2World& mWorld;
    PluginHost& mPlugin;
    Threading mThreading;
    bool mPluginRunning = true;
    lv2::LV2Uris mUris;
    void* mLibrary = nullptr;
    const LV2UI_Descriptor* mDescriptor = nullptr;
    const LV2UI_Idle_Interface* mIdle = nullptr;
    const LV2UI_Show_Interface* mShow = nullptr;
    const lv2::EditorFrameCount* mFrameCount = nullptr;
    LV2UI_Handle mHandle = nullptr;
    unsigned long mParent = 0;
    unsigned long mFocusWindow = 0;
    unsigned long mEditorWindow = 0;
    int mLastIdleResult = 0;
    void* mDisplay = nullptr;
    std::string mBundlePath;
    LV2UI_Touch mTouch{};
    LV2UI_Resize mResize{};
    std::optional<float> mScaleFactor;
    LV2_Options_Option mOptions[2]{};

    mutable std::mutex mLock; // guards everything below
    std::vector<Event> mToPlugin;
    std::vector<Event> mToEditor;
    std::vector<ControlWrite> mWrites;
    std::vector<float> mLastControls;
    int mAtomMessages = 0;
    int mCurves = 0;
    std::pair<int, int> mRequestedSize{0, 0};
    bool mStop = false;
    bool mOpened = false;
    std::condition_variable mOpenedSignal;
    std::thread mThread;
};

} // namespace mirel::test
