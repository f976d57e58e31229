// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The application's model: it owns the play engine, loads the one component given by its three
// codes, validates it, notices when its out-of-process instance dies, and publishes what the
// window shows. Everything here is written on the main thread.

#include "model/AudioUnitViewModel.h"
#include "model/ComponentValidation.h"
#include "model/NotificationCenter.h"
#include "ui/Observable.h"
#include "ui/Scheduler.h"
#include "engine/SimplePlayEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirel::host {

class AudioUnitHostModel {
public:
    /// Where the loaded unit's editor is to be embedded: an X window id, or 0 for none. Asked on
    /// the main thread when loading starts.
    using EditorParent = std::function<unsigned long()>;

    AudioUnitHostModel(std::unique_ptr<SimplePlayEngine> engine, ui::Scheduler& mainThread,
                       NotificationCenter& notifications, ComponentValidation& validation, EditorParent editorParent,
                       std::string type, std::string subType, std::string manufacturer);
    ~AudioUnitHostModel();
    AudioUnitHostModel(const AudioUnitHostModel&) = delete;
    AudioUnitHostModel& operator=(const AudioUnitHostModel&) = delete;

    SimplePlayEngine& playEngine() { return *mPlayEngine; }

    ui::Observable<AudioUnitViewModel> viewModel;
    ui::Observable<bool> audioUnitCrashed{false};
    const std::string type, subType, manufacturer;
    const bool wantsAudio;
    const bool wantsMIDI;
    const bool isFreeRunning;
    const std::string auValString;
    const std::string instanceInvalidationNotifcation = kAudioComponentInstanceInvalidationNotification;
    ui::Observable<std::optional<AudioComponentValidationResult>> validationResult;
    ui::Observable<std::optional<std::string>> currentValidationData;

    /// Runs the validation on `unit`'s component; the results arrive later on the main thread.
    void validateAU(const std::shared_ptr<RemoteAudioUnit>& unit);

    /// The text of a validation's results: the "Output" lines, or "Validation probably crashed".
    static std::string validationText(const ValidationResults& results);

private:
    void load();
    void loaded(const std::optional<AUViewController>& viewController);

    std::unique_ptr<SimplePlayEngine> mPlayEngine;
    ui::Scheduler& mMainThread;
    NotificationCenter& mNotifications;
    ComponentValidation& mValidation;
    EditorParent mEditorParent;
    uint64_t mInvalidationObserver = 0;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace mirel::host
