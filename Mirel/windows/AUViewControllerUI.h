// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Shows a unit's view controller in the window as it is: the plug-in's own editor, which its
// bridge process has embedded in the frame's X window, kept over this view's rectangle; or the
// generic parameter view made for a unit without one.

#include "windows/EmbeddedEditorFrame.h"
#include "engine/SimplePlayEngine.h"
#include "ui/View.h"

#include <memory>
#include <optional>

namespace mirel::host {

class AUViewControllerUI : public ui::View {
public:
    /// `frame` holds the plug-in's editor; it may be null (no display for embedding).
    explicit AUViewControllerUI(EmbeddedEditorFrame* frame) : mFrame(frame) {}

    /// Shows `controller` (nothing: shows nothing).
    void setViewController(const std::optional<AUViewController>& controller);
    /// Hides an embedded editor while something is drawn over it (a sheet), shows it again after.
    void setCovered(bool covered);

    void layout() override;

private:
    void updateFrame();

    EmbeddedEditorFrame* mFrame;
    std::optional<AUViewController> mController;
    bool mCovered = false;
};

} // namespace mirel::host
