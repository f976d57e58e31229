// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/parameters/ObservableAUParameter.h"

namespace mirel {

std::shared_ptr<ObservableAUParameter> ObservableAUParameter::create(const std::shared_ptr<AUParameter>& parameter,
                                                                     UIThreadDispatch dispatch) {
    auto mirror = std::make_shared<ObservableAUParameter>(PrivateTag{}, parameter, std::move(dispatch));
    mirror->registerHostObserver();
    return mirror;
}

// The value is read twice on purpose: once as the shown value, once as the reset value.
ObservableAUParameter::ObservableAUParameter(PrivateTag, const std::shared_ptr<AUParameter>& platformParameter,
                                             UIThreadDispatch dispatch)
    : parameter(WeakParameterReference{platformParameter}),
      min(platformParameter->minValue()),
      max(platformParameter->maxValue()),
      displayName(platformParameter->displayName()),
      defaultValue(platformParameter->value()),
      unit(platformParameter->unit()),
      mDispatch(std::move(dispatch)),
      mValue(platformParameter->value()) {}

void ObservableAUParameter::registerHostObserver() {
    const auto platformParameter = parameter.get().lock();
    if (!platformParameter) return;
    // The observer runs on whatever thread changed the parameter; it only hands the change on.
    auto self = std::static_pointer_cast<ObservableAUParameter>(shared_from_this());
    observerToken = platformParameter->tokenByAddingParameterObserver(
        [self](AUParameterAddress address, AUValue newValue) {
            self->mDispatch([self, address, newValue] { self->hostChanged(address, newValue); });
        });
}

void ObservableAUParameter::setValue(AUValue newValue) {
    mValue = newValue;
    forwardValue();
}

AUParameterAutomationEventType ObservableAUParameter::eventTypeForNextSend() {
    switch (editingState.get()) {
    case EditingState::began:
        editingState = EditingState::active;
        return AUParameterAutomationEventType::touch;
    case EditingState::ended:
        editingState = EditingState::inactive;
        return AUParameterAutomationEventType::release;
    default:
        return AUParameterAutomationEventType::value;
    }
}

void ObservableAUParameter::forwardValue() {
    if (editingState.get() == EditingState::hostUpdate) return;
    const AUParameterAutomationEventType type = eventTypeForNextSend();
    const auto platformParameter = parameter.get().lock();
    if (!platformParameter) return;
    platformParameter->setValue(value(), observerToken.get().value_or(0), 0, type);
}

void ObservableAUParameter::editingChanged(bool editing) {
    if (editing) {
        if (editingState.get() != EditingState::began) editingState = EditingState::began;
        return;
    }
    if (editingState.get() != EditingState::ended) editingState = EditingState::ended;
    setValue(value());
}

void ObservableAUParameter::setValueInOneGesture(AUValue newValue) {
    beginGesture();
    setValue(newValue);
    editingChanged(false);
}

void ObservableAUParameter::hostChanged(AUParameterAddress address, AUValue newValue) {
    const auto platformParameter = parameter.get().lock();
    if (!platformParameter || platformParameter->address() != address) return;
    if (editingState.get() != EditingState::inactive) return;
    editingState = EditingState::hostUpdate;
    setValue(newValue);
    editingState = EditingState::inactive;
}

} // namespace mirel
