// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// An X window inside the host's window that a plug-in's editor, running in another process,
// embeds itself in. It has its own display connection, so the toolkit knows nothing of it.

#include "ui/Geometry.h"

typedef struct _XDisplay Display;

namespace mirel::host {

class EmbeddedEditorFrame {
public:
    /// A hidden child of X window `parent`, `size` in points at `scale` device pixels per point
    /// (the host window's); throws std::runtime_error without a display.
    EmbeddedEditorFrame(unsigned long parent, ui::Size size, double scale);
    ~EmbeddedEditorFrame();
    EmbeddedEditorFrame(const EmbeddedEditorFrame&) = delete;
    EmbeddedEditorFrame& operator=(const EmbeddedEditorFrame&) = delete;

    unsigned long windowId() const { return mWindow; }
    /// Places the frame at `topLeft`, in the host window's points.
    void moveTo(ui::Point topLeft);
    void setVisible(bool visible);
    bool isVisible() const { return mVisible; }

private:
    Display* mDisplay = nullptr;
    unsigned long mWindow = 0;
    double mScale;
    ui::Point mPosition{-1.0, -1.0};
    bool mVisible = false;
};

} // namespace mirel::host
