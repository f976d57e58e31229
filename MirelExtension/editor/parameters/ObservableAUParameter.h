// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AUParameters.h"
#include "editor/canvas/EditingState.h"
#include "ui/Observable.h"
#include "editor/parameters/ObservableAUParameterNode.h"

#include <optional>

namespace mirel {

/// A non-owning reference to a platform parameter that compares by identity, so that it can be
/// held in an observable field.
struct WeakParameterReference {
    std::weak_ptr<AUParameter> parameter;
    std::shared_ptr<AUParameter> lock() const { return parameter.lock(); }
    friend bool operator==(const WeakParameterReference& a, const WeakParameterReference& b) {
        return !a.parameter.owner_before(b.parameter) && !b.parameter.owner_before(a.parameter);
    }
};

/// The mirror of one platform parameter: a copy of its value that views show and edit, and
/// the state of the user's gesture on it. Every write of the value is forwarded to the platform
/// parameter with the automation event type of the gesture (touch, value, release) and the
/// mirror's own observer token as originator, so it does not come back. Changes made by the
/// host arrive through an observer and are applied on the UI thread unless a gesture is under
/// way. UI thread only, apart from construction.
class ObservableAUParameter final : public ObservableAUParameterNode {
    struct PrivateTag {};

public:
    /// Mirrors `parameter` and registers the observer that brings host changes back through
    /// `dispatch`. The observer holds the mirror: it lives as long as the platform parameter.
    static std::shared_ptr<ObservableAUParameter> create(const std::shared_ptr<AUParameter>& parameter,
                                                         UIThreadDispatch dispatch);
    ObservableAUParameter(PrivateTag, const std::shared_ptr<AUParameter>& parameter, UIThreadDispatch dispatch);

    /// Empty once the platform has released the parameter; then writes go nowhere.
    ui::Observable<WeakParameterReference> parameter;
    ui::Observable<std::optional<AUParameterObserverToken>> observerToken;
    ui::Observable<EditingState> editingState{EditingState::inactive};

    const AUValue min;
    const AUValue max;
    const std::string displayName;
    /// The parameter's value when the mirror was built; the knobs reset to it.
    const AUValue defaultValue;
    const AudioUnitParameterUnit unit;

    AUValue value() const { return mValue.get(); }
    /// Stores `newValue` (observers hear of it only if it differs) and always forwards it.
    void setValue(AUValue newValue);
    uint64_t observeValue(std::function<void()> callback) { return mValue.observe(std::move(callback)); }
    void removeValueObserver(uint64_t token) { mValue.removeObserver(token); }

    /// True when a gesture starts (nothing is sent), false when it ends (the current value is
    /// sent again as release).
    void editingChanged(bool editing);
    /// The start of a gesture that every control uses (knob drags, toggles, mode buttons): the
    /// next value written is sent as touch.
    void beginGesture() { editingChanged(true); }
    /// A change made in one action (a toggle, a reset, a mode button): sent as touch with the
    /// new value, then release.
    void setValueInOneGesture(AUValue newValue);

    /// A change the host made to the parameter with `address`, on the UI thread. Dropped while
    /// a gesture is under way or closing; never sent back.
    void hostChanged(AUParameterAddress address, AUValue newValue);

private:
    void registerHostObserver();
    void forwardValue();
    AUParameterAutomationEventType eventTypeForNextSend();

    UIThreadDispatch mDispatch;
    ui::Observable<AUValue> mValue;
};

} // namespace mirel
