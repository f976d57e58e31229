// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The parameter tree an audio unit publishes: groups and parameters with their ranges, units
// and display strings; the implementor callbacks through which the audio unit stores and
// supplies values; and observers through which hosts and editors follow changes.
//
// Threads: values may be set and read from any thread (not the render thread: render events
// reach the kernel directly), also while rendering. Observers are called on the thread that
// set the value, without any lock held.

#include "au/AUParameterUnit.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using AUParameterAddress = uint64_t;
using AUValue = float;
/// Identifies an observer; 0 is no observer.
using AUParameterObserverToken = uint64_t;

enum class AUParameterAutomationEventType : uint32_t { value = 0, touch = 1, release = 2 };

class AUParameter;

using AUParameterObserver = std::function<void(AUParameterAddress, AUValue)>;
using AUParameterAutomationObserver =
    std::function<void(AUParameterAddress, AUValue, AUParameterAutomationEventType)>;
using AUImplementorValueObserver = std::function<void(AUParameter&, AUValue)>;
using AUImplementorValueProvider = std::function<AUValue(AUParameter&)>;
/// `value` null asks for a placeholder text.
using AUImplementorStringFromValueCallback = std::function<std::string(AUParameter&, const AUValue* value)>;

class AUParameterGroup;

class AUParameterNode : public std::enable_shared_from_this<AUParameterNode> {
public:
    AUParameterNode(std::string identifier, std::string displayName);
    virtual ~AUParameterNode() = default;
    AUParameterNode(const AUParameterNode&) = delete;
    AUParameterNode& operator=(const AUParameterNode&) = delete;

    const std::string& identifier() const { return mIdentifier; }
    const std::string& displayName() const { return mDisplayName; }
    /// Identifiers from the top group down, joined by ".".
    std::string keyPath() const;
    std::shared_ptr<AUParameterGroup> parent() const { return mParent.lock(); }

    /// Observes value changes of this node's parameters (itself, or all below a group).
    AUParameterObserverToken tokenByAddingParameterObserver(AUParameterObserver observer);
    /// Like the above, with the automation event type of each change.
    AUParameterObserverToken tokenByAddingParameterAutomationObserver(AUParameterAutomationObserver observer);
    void removeParameterObserver(AUParameterObserverToken token);

    /// Callbacks of the implementor (the audio unit); set on a group they serve every parameter
    /// below it that has none of its own.
    void setImplementorValueObserver(AUImplementorValueObserver callback);
    void setImplementorValueProvider(AUImplementorValueProvider callback);
    void setImplementorStringFromValueCallback(AUImplementorStringFromValueCallback callback);

protected:
    friend class AUParameterGroup;
    friend class AUParameter;

    struct Implementor {
        AUImplementorValueObserver valueObserver;
        AUImplementorValueProvider valueProvider;
        AUImplementorStringFromValueCallback stringFromValue;
    };
    Implementor implementorSnapshot() const;
    void notifyObservers(AUParameterAddress address, AUValue value, AUParameterObserverToken originator,
                         AUParameterAutomationEventType type) const;

    std::weak_ptr<AUParameterGroup> mParent;

private:
    std::string mIdentifier;
    std::string mDisplayName;
    mutable std::mutex mLock; // guards the two members below
    std::vector<std::pair<AUParameterObserverToken, AUParameterAutomationObserver>> mObservers;
    Implementor mImplementor;
};

class AUParameter : public AUParameterNode {
public:
    struct Description {
        std::string identifier;
        std::string name;
        AUParameterAddress address = 0;
        AUValue minValue = 0.0f;
        AUValue maxValue = 1.0f;
        AudioUnitParameterUnit unit = AudioUnitParameterUnit::generic;
        std::optional<std::string> unitName;
        AudioUnitParameterOptions flags = 0;
        std::optional<std::vector<std::string>> valueStrings;
        std::optional<std::vector<double>> dependentParameters;
    };
    explicit AUParameter(Description description);

    AUParameterAddress address() const { return mDescription.address; }
    AUValue minValue() const { return mDescription.minValue; }
    AUValue maxValue() const { return mDescription.maxValue; }
    AudioUnitParameterUnit unit() const { return mDescription.unit; }
    const std::optional<std::string>& unitName() const { return mDescription.unitName; }
    AudioUnitParameterOptions flags() const { return mDescription.flags; }
    const std::optional<std::vector<std::string>>& valueStrings() const { return mDescription.valueStrings; }
    const std::optional<std::vector<double>>& dependentParameters() const { return mDescription.dependentParameters; }

    /// The implementor's value when it provides one, else the value last set.
    AUValue value() const;
    void setValue(AUValue value);
    /// Limits the value to the range (a non-finite value is ignored), stores it, hands it to the
    /// implementor's value observer and reports it to every observer except `originator`.
    void setValue(AUValue value, AUParameterObserverToken originator, uint64_t hostTime = 0,
                  AUParameterAutomationEventType eventType = AUParameterAutomationEventType::value);
    /// Display text of `value` (or of the current value when null is not meant: pass &v).
    std::string stringFromValue(const AUValue* value);

private:
    Description mDescription;
    std::atomic<AUValue> mValue{0.0f};
};

class AUParameterGroup : public AUParameterNode {
public:
    AUParameterGroup(std::string identifier, std::string displayName);

    const std::vector<std::shared_ptr<AUParameterNode>>& children() const { return mChildren; }
    /// Every parameter below, depth first in child order.
    std::vector<std::shared_ptr<AUParameter>> allParameters() const;

protected:
    friend class AUParameterTree;
    void adoptChildren(std::vector<std::shared_ptr<AUParameterNode>> children);

private:
    std::vector<std::shared_ptr<AUParameterNode>> mChildren;
};

class AUParameterTree : public AUParameterGroup {
public:
    AUParameterTree();

    static std::shared_ptr<AUParameter> createParameter(AUParameter::Description description);
    static std::shared_ptr<AUParameterGroup> createGroup(std::string identifier, std::string name,
                                                         std::vector<std::shared_ptr<AUParameterNode>> children);
    static std::shared_ptr<AUParameterTree> createTree(std::vector<std::shared_ptr<AUParameterNode>> children);

    /// The parameter with this address, or null.
    std::shared_ptr<AUParameter> parameterWithAddress(AUParameterAddress address) const;

private:
    std::unordered_map<AUParameterAddress, std::weak_ptr<AUParameter>> mByAddress;
};
