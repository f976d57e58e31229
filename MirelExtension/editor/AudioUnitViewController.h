// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AUAudioUnit.h"
#include "au/AudioComponentDescription.h"
#include "editor/EditorContent.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "editor/MirelExtensionMainView.h"
#include "ui/Scheduler.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace mirel {

/// The one object through which a host reaches the effect in-process: the factory that creates
/// the audio unit (with its parameter tree) and the controller of its editor view, which it
/// fills with the editor once both the view and the audio unit exist. UI thread, apart from the
/// factory call, which hops to it.
class AudioUnitViewController {
public:
    static constexpr ui::Size preferredContentSize{MirelExtensionMainView::width, MirelExtensionMainView::height};
    static constexpr const char* logCategory = "AudioUnitViewController";

    struct Options {
        /// How the audio unit is constructed (tests replace it); by default a MirelExtensionAudioUnit.
        std::function<std::shared_ptr<MirelExtensionAudioUnit>(const AudioComponentDescription&, OSStatus*)> construct;
        /// Where error-level log lines go; by default standard error.
        std::function<void(const std::string&)> logError;
        /// The preset manager of each editor built; by default one on the user's preference store.
        std::function<std::unique_ptr<PresetManager>()> makePresetManager;
        /// The clock animations run on; by default the event loop's.
        std::function<double()> clock;
    };

    /// `mainThread` is the UI thread's scheduler; the controller is made on that thread.
    explicit AudioUnitViewController(ui::Scheduler& mainThread, Options options = {});
    ~AudioUnitViewController();
    AudioUnitViewController(const AudioUnitViewController&) = delete;
    AudioUnitViewController& operator=(const AudioUnitViewController&) = delete;

    /// The factory. From another thread it waits until the UI thread has run it. Returns null
    /// and sets `error` when construction fails; the editor content is built later, on the UI
    /// thread, once the caller has the unit.
    std::shared_ptr<AUAudioUnit> createAudioUnit(const AudioComponentDescription& description, OSStatus* error = nullptr);

    /// The controller's view (900 x 600), loaded on first use.
    const std::shared_ptr<ui::View>& view();
    bool isViewLoaded() const { return mView != nullptr; }

    /// The view came on screen or left it; the editor's timers run only in between.
    void viewDidAppear();
    void viewWillDisappear();

    const std::shared_ptr<AUAudioUnit>& audioUnit() const { return mAudioUnit; }
    /// The editor currently hosted in the view, or null.
    const std::shared_ptr<MirelExtensionMainView>& hostedView() const { return mHosted; }

private:
    std::shared_ptr<AUAudioUnit> createOnMainThread(const AudioComponentDescription& description, OSStatus* error);
    void viewDidLoad();
    void buildEditorContent(const std::shared_ptr<AUAudioUnit>& unit);
    void writeBackAllParameterValues() const;

    ui::Scheduler& mMainThread;
    std::thread::id mMainThreadId;
    Options mOptions;
    std::shared_ptr<AUAudioUnit> mAudioUnit;
    std::optional<uint64_t> mObservation;
    std::shared_ptr<ui::View> mView;
    std::shared_ptr<MirelExtensionMainView> mHosted;
    bool mOnScreen = false;
    /// Shared with the scheduled content builds, which may run after the controller is gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace mirel
