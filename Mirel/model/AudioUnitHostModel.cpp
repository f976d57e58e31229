// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "model/AudioUnitHostModel.h"

#include <any>
#include <cstdio>

namespace mirel::host {

namespace {

constexpr const char* kOutputKey = "Output";
constexpr const char* kNoValidationOutput = "Validation probably crashed";

bool isOneOf(const std::string& code, std::initializer_list<const char*> codes) {
    for (const char* each : codes)
        if (code == each) return true;
    return false;
}

} // namespace

AudioUnitHostModel::AudioUnitHostModel(std::unique_ptr<SimplePlayEngine> engine, ui::Scheduler& mainThread,
                                       NotificationCenter& notifications, ComponentValidation& validation,
                                       EditorParent editorParent, std::string type_, std::string subType_,
                                       std::string manufacturer_)
    : type(std::move(type_)), subType(std::move(subType_)), manufacturer(std::move(manufacturer_)),
      wantsAudio(isOneOf(type, {"aumf", "aufx"})), wantsMIDI(isOneOf(type, {"aumi", "aumu", "aumf"})),
      isFreeRunning(isOneOf(type, {"aumi", "aumu", "augn"})), auValString(type + " " + subType + " " + manufacturer),
      mPlayEngine(std::move(engine)), mMainThread(mainThread), mNotifications(notifications), mValidation(validation),
      mEditorParent(std::move(editorParent)) {
    const std::weak_ptr<bool> alive = mAlive;
    mInvalidationObserver = mNotifications.addObserver(instanceInvalidationNotifcation, [this, alive](const std::any& object) {
        if (!object.has_value() || object.type() != typeid(std::shared_ptr<RemoteAudioUnit>)) return;
        mMainThread.post([this, alive] {
            if (alive.expired() || audioUnitCrashed.get()) return;
            std::printf("(%s) crashed!\n", auValString.c_str());
            std::fflush(stdout);
            audioUnitCrashed = true;
        });
    });
    mMainThread.post([this, alive] {
        if (!alive.expired()) load();
    });
}

AudioUnitHostModel::~AudioUnitHostModel() {
    *mAlive = false;
    mNotifications.removeObserver(mInvalidationObserver);
}

void AudioUnitHostModel::load() {
    const std::weak_ptr<bool> alive = mAlive;
    mPlayEngine->loadEffect(type, subType, manufacturer, mEditorParent ? mEditorParent() : 0,
                            [this, alive](std::optional<AUViewController> viewController) {
                                if (!alive.expired()) loaded(viewController);
                            });
}

void AudioUnitHostModel::loaded(const std::optional<AUViewController>& viewController) {
    const std::shared_ptr<RemoteAudioUnit> unit = mPlayEngine->avAudioUnit.get();
    if (unit) {
        const std::weak_ptr<bool> alive = mAlive;
        mMainThread.post([this, alive, unit] {
            if (!alive.expired()) validateAU(unit);
        });
    }
    const std::string message = unit ? "Successfully loaded (" + auValString + ")" : "Could not load (" + auValString + ")";
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    viewModel = AudioUnitViewModel{wantsAudio, wantsMIDI, auValString, message, viewController};
    if (isFreeRunning && unit) mPlayEngine->beginPlayback();
}

std::string AudioUnitHostModel::validationText(const ValidationResults& results) {
    const auto output = results.entries.find(kOutputKey);
    if (output == results.entries.end()) return kNoValidationOutput;
    std::string text;
    for (size_t i = 0; i < output->second.size(); ++i) text += (i == 0 ? "" : "\n") + output->second[i];
    return text;
}

void AudioUnitHostModel::validateAU(const std::shared_ptr<RemoteAudioUnit>& unit) {
    const AudioComponentDescription& codes = unit->component().description;
    const std::weak_ptr<bool> alive = mAlive;
    mValidation.validate(fourCharString(codes.componentType), fourCharString(codes.componentSubType),
                         fourCharString(codes.componentManufacturer), {{"ForceValidation", true}},
                         [this, alive, scheduler = &mMainThread](AudioComponentValidationResult result,
                                                                 const ValidationResults& results) {
                             const std::string text = validationText(results);
                             std::printf("%s\n", text.c_str());
                             std::fflush(stdout);
                             scheduler->post([this, alive, result, text] {
                                 if (alive.expired()) return;
                                 validationResult = result;
                                 currentValidationData = text;
                             });
                         });
}

} // namespace mirel::host
