// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "editor/AudioUnitViewController.h"
#include "mirel-editor/GeneratedSignalFeeder.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "ui/Window.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace mirel::tools {

/// The editor on an in-process audio unit, made as a host makes it: through the view
/// controller, which creates the unit and fills its view with the editor. The unit is
/// allocated for stereo at 44.1 kHz and fed a generated sound, as an audio device would. Nobody
/// hears that sound, it only shows in the editor: while the window is hidden it stands still.
class EditorSession {
public:
    /// Throws ToolError when the audio unit cannot be made or allocated.
    explicit EditorSession(ui::EventLoop& loop);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    /// The view to show: the view controller's.
    const std::shared_ptr<ui::View>& rootView() { return mController.view(); }
    /// Tell once `window`, showing the root view, is on screen; it must outlive the session.
    void shown(const ui::Window& window) {
        mWindow = &window;
        mController.viewDidAppear();
    }
    const MirelExtensionAudioUnit& audioUnit() const { return *mUnit; }

private:
    ui::EventLoop& mLoop;
    AudioUnitViewController mController;
    std::shared_ptr<MirelExtensionAudioUnit> mUnit;
    std::optional<GeneratedSignalFeeder> mFeeder;
    uint64_t mFeedTimer = 0;
    const ui::Window* mWindow = nullptr;
};

} // namespace mirel::tools
