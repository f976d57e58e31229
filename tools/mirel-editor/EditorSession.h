// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ControlsStripView.h"
#include "CurveControlPoint.h"
#include "EditorRootView.h"
#include "GeneratedSignalFeeder.h"
#include "MirelExtensionAudioUnit.h"
#include "ObservableAUParameterGroup.h"
#include "SpectralCanvasView.h"
#include "Window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mirel::tools {

/// The editor on an in-process audio unit: the unit (allocated for stereo at 44.1 kHz and fed a
/// generated sound), its parameter mirror, the curve list the canvas edits, and the views, all
/// wired together on the UI thread of `loop`.
class EditorSession {
public:
    /// Throws ToolError when the audio unit cannot be made or allocated.
    explicit EditorSession(ui::EventLoop& loop);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    const std::shared_ptr<EditorRootView>& rootView() const { return mRoot; }
    const MirelExtensionAudioUnit& audioUnit() const { return *mUnit; }

private:
    void observeCanvasInputs();
    void updateCanvasInputs();
    void publishCurve();
    void pollClassification();
    void startTimers();

    ui::EventLoop& mLoop;
    std::shared_ptr<MirelExtensionAudioUnit> mUnit;
    std::optional<GeneratedSignalFeeder> mFeeder;
    std::shared_ptr<ObservableAUParameterGroup> mParameters;
    std::vector<CurveControlPoint> mCurve;
    std::shared_ptr<SpectralCanvasView> mCanvas;
    std::shared_ptr<ControlsStripView> mStrip;
    std::shared_ptr<EditorRootView> mRoot;
    std::vector<uint64_t> mTimers;
    uint64_t mFrameCallback = 0;
};

} // namespace mirel::tools
