// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "au/AUParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
/// Tokens are unique within the process so that an originator never matches by accident.
AUParameterObserverToken nextObserverToken() {
    static std::atomic<AUParameterObserverToken> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

// ---- AUParameterNode ----------------------------------------------------------------------

AUParameterNode::AUParameterNode(std::string identifier, std::string displayName)
    : mIdentifier(std::move(identifier)), mDisplayName(std::move(displayName)) {}

std::string AUParameterNode::keyPath() const {
    std::string path = mIdentifier;
    for (auto node = parent(); node; node = node->parent()) {
        if (node->parent() == nullptr && node->identifier().empty()) break; // the tree itself
        path = node->identifier() + "." + path;
    }
    return path;
}

AUParameterObserverToken AUParameterNode::tokenByAddingParameterObserver(AUParameterObserver observer) {
    return tokenByAddingParameterAutomationObserver(
        [observer = std::move(observer)](AUParameterAddress address, AUValue value, AUParameterAutomationEventType) {
            observer(address, value);
        });
}

AUParameterObserverToken AUParameterNode::tokenByAddingParameterAutomationObserver(AUParameterAutomationObserver observer) {
    const AUParameterObserverToken token = nextObserverToken();
    std::lock_guard lock(mLock);
    mObservers.emplace_back(token, std::move(observer));
    return token;
}

void AUParameterNode::removeParameterObserver(AUParameterObserverToken token) {
    std::lock_guard lock(mLock);
    std::erase_if(mObservers, [token](const auto& entry) { return entry.first == token; });
}

void AUParameterNode::setImplementorValueObserver(AUImplementorValueObserver callback) {
    std::lock_guard lock(mLock);
    mImplementor.valueObserver = std::move(callback);
}

void AUParameterNode::setImplementorValueProvider(AUImplementorValueProvider callback) {
    std::lock_guard lock(mLock);
    mImplementor.valueProvider = std::move(callback);
}

void AUParameterNode::setImplementorStringFromValueCallback(AUImplementorStringFromValueCallback callback) {
    std::lock_guard lock(mLock);
    mImplementor.stringFromValue = std::move(callback);
}

AUParameterNode::Implementor AUParameterNode::implementorSnapshot() const {
    Implementor found;
    const auto takeMissing = [&found](const AUParameterNode& node) {
        std::lock_guard lock(node.mLock);
        if (!found.valueObserver) found.valueObserver = node.mImplementor.valueObserver;
        if (!found.valueProvider) found.valueProvider = node.mImplementor.valueProvider;
        if (!found.stringFromValue) found.stringFromValue = node.mImplementor.stringFromValue;
    };
    takeMissing(*this);
    for (auto up = parent(); up; up = up->parent()) takeMissing(*up);
    return found;
}

void AUParameterNode::notifyObservers(AUParameterAddress address, AUValue value, AUParameterObserverToken originator,
                                      AUParameterAutomationEventType type) const {
    std::vector<AUParameterAutomationObserver> toCall;
    {
        std::lock_guard lock(mLock);
        for (const auto& [token, observer] : mObservers) {
            if (token != originator) toCall.push_back(observer);
        }
    }
    for (const auto& observer : toCall) observer(address, value, type);
    if (auto up = mParent.lock()) up->notifyObservers(address, value, originator, type);
}

// ---- AUParameter --------------------------------------------------------------------------

AUParameter::AUParameter(Description description)
    : AUParameterNode(description.identifier, description.name), mDescription(std::move(description)) {
    mValue.store(mDescription.minValue, std::memory_order_relaxed);
}

AUValue AUParameter::value() const {
    const Implementor implementor = implementorSnapshot();
    if (implementor.valueProvider) return implementor.valueProvider(const_cast<AUParameter&>(*this));
    return mValue.load(std::memory_order_relaxed);
}

void AUParameter::setValue(AUValue value) { setValue(value, 0); }

void AUParameter::setValue(AUValue value, AUParameterObserverToken originator, uint64_t,
                           AUParameterAutomationEventType eventType) {
    if (!std::isfinite(value)) return;
    value = std::clamp(value, mDescription.minValue, mDescription.maxValue);
    mValue.store(value, std::memory_order_relaxed);
    const Implementor implementor = implementorSnapshot();
    if (implementor.valueObserver) implementor.valueObserver(*this, value);
    notifyObservers(address(), value, originator, eventType);
}

std::string AUParameter::stringFromValue(const AUValue* value) {
    const Implementor implementor = implementorSnapshot();
    if (implementor.stringFromValue) return implementor.stringFromValue(*this, value);
    if (value == nullptr) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", double(*value));
    return text;
}

// ---- Groups and the tree ------------------------------------------------------------------

AUParameterGroup::AUParameterGroup(std::string identifier, std::string displayName)
    : AUParameterNode(std::move(identifier), std::move(displayName)) {}

void AUParameterGroup::adoptChildren(std::vector<std::shared_ptr<AUParameterNode>> children) {
    mChildren = std::move(children);
    auto self = std::static_pointer_cast<AUParameterGroup>(shared_from_this());
    for (const auto& child : mChildren) child->mParent = self;
}

std::vector<std::shared_ptr<AUParameter>> AUParameterGroup::allParameters() const {
    std::vector<std::shared_ptr<AUParameter>> out;
    for (const auto& child : mChildren) {
        if (auto parameter = std::dynamic_pointer_cast<AUParameter>(child)) {
            out.push_back(std::move(parameter));
        } else if (auto group = std::dynamic_pointer_cast<AUParameterGroup>(child)) {
            auto below = group->allParameters();
            out.insert(out.end(), below.begin(), below.end());
        }
    }
    return out;
}

AUParameterTree::AUParameterTree() : AUParameterGroup("", "") {}

std::shared_ptr<AUParameter> AUParameterTree::createParameter(AUParameter::Description description) {
    return std::make_shared<AUParameter>(std::move(description));
}

std::shared_ptr<AUParameterGroup> AUParameterTree::createGroup(std::string identifier, std::string name,
                                                               std::vector<std::shared_ptr<AUParameterNode>> children) {
    auto group = std::make_shared<AUParameterGroup>(std::move(identifier), std::move(name));
    group->adoptChildren(std::move(children));
    return group;
}

std::shared_ptr<AUParameterTree> AUParameterTree::createTree(std::vector<std::shared_ptr<AUParameterNode>> children) {
    auto tree = std::make_shared<AUParameterTree>();
    tree->adoptChildren(std::move(children));
    for (const auto& parameter : tree->allParameters()) tree->mByAddress[parameter->address()] = parameter;
    return tree;
}

std::shared_ptr<AUParameter> AUParameterTree::parameterWithAddress(AUParameterAddress address) const {
    const auto it = mByAddress.find(address);
    return it == mByAddress.end() ? nullptr : it->second.lock();
}
