// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The application: one window of 960 x 740 showing `ContentView` over the one host model,
// made for the effect's component (aufx mirl Zvel), with what the model needs around it.

#include "model/AudioUnitHostModel.h"
#include "model/ComponentValidation.h"
#include "windows/ContentView.h"
#include "windows/EmbeddedEditorFrame.h"
#include "app/MirelOptions.h"
#include "model/NotificationCenter.h"
#include "app/Resources.h"
#include "ui/Window.h"

#include <memory>

namespace mirel::host {

class MirelApp {
public:
    static constexpr const char* kComponentType = "aufx";
    static constexpr const char* kComponentSubtype = "mirl";
    static constexpr const char* kComponentManufacturer = "Zvel";

    /// Opens the window on `loop` and starts loading the effect.
    MirelApp(ui::EventLoop& loop, const MirelOptions& options, const Resources& resources);
    /// Closes the window; the model ends the bridge and the validator.
    ~MirelApp();
    MirelApp(const MirelApp&) = delete;
    MirelApp& operator=(const MirelApp&) = delete;

    AudioUnitHostModel& hostModel() { return *mHostModel; }

private:
    std::unique_ptr<ui::Window> mWindow;
    std::unique_ptr<EmbeddedEditorFrame> mEditorFrame;
    NotificationCenter mNotifications;
    ComponentValidation mValidation;
    std::unique_ptr<AudioUnitHostModel> mHostModel;
    std::shared_ptr<ContentView> mContent;
};

} // namespace mirel::host
