// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/AudioUnitViewController.h"

#include "plugin/ParameterTreeBuilder.h"
#include "ui/Window.h"

#include <future>
#include <iostream>

namespace mirel {

namespace {

/// The controller's own view: whatever it hosts fills it.
class HostingView : public ui::View {
public:
    void layout() override {
        for (const auto& child : children()) child->setFrame(bounds());
    }
    // Opaque with an opaque view in it: the window then draws over its old pixels without
    // clearing them first.
    bool isOpaque() const override {
        for (const auto& child : children())
            if (child->isOpaque() && child->frame() == bounds()) return true;
        return false;
    }
};

AudioUnitViewController::Options withDefaults(AudioUnitViewController::Options options) {
    if (!options.construct)
        options.construct = [](const AudioComponentDescription& description, OSStatus* error) {
            return MirelExtensionAudioUnit::create(description, 0, error);
        };
    if (!options.logError)
        options.logError = [](const std::string& message) {
            std::cerr << "MirelExtension [" << AudioUnitViewController::logCategory << "] error: " << message << '\n';
        };
    if (!options.clock) options.clock = [] { return ui::EventLoop::now(); };
    return options;
}

} // namespace

AudioUnitViewController::AudioUnitViewController(ui::Scheduler& mainThread, Options options)
    : mMainThread(mainThread), mMainThreadId(std::this_thread::get_id()), mOptions(withDefaults(std::move(options))) {}

AudioUnitViewController::~AudioUnitViewController() {
    *mAlive = false;
    if (mHosted) mHosted->disappear();
    if (mAudioUnit && mObservation) mAudioUnit->removeAllParameterValuesObserver(*mObservation);
}

std::shared_ptr<AUAudioUnit> AudioUnitViewController::createAudioUnit(const AudioComponentDescription& description,
                                                                      OSStatus* error) {
    if (std::this_thread::get_id() == mMainThreadId) return createOnMainThread(description, error);
    std::promise<std::shared_ptr<AUAudioUnit>> made;
    auto result = made.get_future();
    mMainThread.post([&] { made.set_value(createOnMainThread(description, error)); });
    return result.get();
}

std::shared_ptr<AUAudioUnit> AudioUnitViewController::createOnMainThread(const AudioComponentDescription& description,
                                                                         OSStatus* error) {
    OSStatus status = noErr;
    auto unit = mOptions.construct(description, &status);
    if (!unit) {
        if (error) *error = status;
        return nullptr;
    }
    if (mAudioUnit && mObservation) mAudioUnit->removeAllParameterValuesObserver(*mObservation);
    mAudioUnit = unit;
    unit->setupParameterTree(buildParameterTree(parameterSpecs()));
    mObservation = unit->addAllParameterValuesObserver([this, alive = mAlive] {
        if (*alive) writeBackAllParameterValues();
    });
    if (!unit->parameterTree()) mOptions.logError("Unable to access AU ParameterTree");
    mMainThread.post([this, alive = mAlive, unit] {
        if (*alive) buildEditorContent(unit);
    });
    if (error) *error = noErr;
    return unit;
}

// Each parameter written with its own value again: the kernel takes it through the tree's
// observer, and the editor's mirrors take it as a host change.
void AudioUnitViewController::writeBackAllParameterValues() const {
    const auto tree = mAudioUnit ? mAudioUnit->parameterTree() : nullptr;
    if (!tree) return;
    for (const auto& parameter : tree->allParameters()) parameter->setValue(parameter->value());
}

const std::shared_ptr<ui::View>& AudioUnitViewController::view() {
    if (!mView) viewDidLoad();
    return mView;
}

void AudioUnitViewController::viewDidLoad() {
    mView = std::make_shared<HostingView>();
    mView->setFrame({0.0, 0.0, preferredContentSize.width, preferredContentSize.height});
    if (mAudioUnit) buildEditorContent(mAudioUnit);
}

void AudioUnitViewController::buildEditorContent(const std::shared_ptr<AUAudioUnit>& unit) {
    if (!mView) return; // built when the view loads
    if (mHosted) {
        mHosted->disappear();
        mView->removeChild(mHosted.get());
        mHosted.reset();
    }
    const auto tree = unit->parameterTree();
    if (!tree) return;
    MirelExtensionMainView::Services services{mMainThread, mOptions.clock,
                                              mOptions.makePresetManager ? mOptions.makePresetManager() : nullptr};
    mHosted = makeEditorContent(*tree, std::dynamic_pointer_cast<MirelExtensionAudioUnit>(unit), std::move(services));
    mView->addChild(mHosted);
    mHosted->setFrame(mView->bounds());
    if (mOnScreen) mHosted->appear();
}

void AudioUnitViewController::viewDidAppear() {
    mOnScreen = true;
    if (mHosted) mHosted->appear();
}

void AudioUnitViewController::viewWillDisappear() {
    mOnScreen = false;
    if (mHosted) mHosted->disappear();
}

} // namespace mirel
