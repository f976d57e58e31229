// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The editor's mirror of the audio unit's parameter tree. Views never touch the platform's
// parameters: they find a mirrored parameter by its group's and its own identifier and read,
// observe and edit it there; the mirror forwards every edit to the platform parameter.

#include <functional>
#include <memory>
#include <string>

namespace mirel {

class ObservableAUParameter;

/// Runs work on the UI thread; the owner passes its event loop's post function (tests pass a
/// queue they drain by hand). May be called from any thread.
using UIThreadDispatch = std::function<void(std::function<void()>)>;

/// A group or a parameter of the mirror.
class ObservableAUParameterNode : public std::enable_shared_from_this<ObservableAUParameterNode> {
public:
    virtual ~ObservableAUParameterNode() = default;

    /// The child with this identifier. Only groups have children; a wrong identifier is a
    /// mistake in the editor's code and stops the process with a message naming the choices.
    std::shared_ptr<ObservableAUParameterNode> childNode(const std::string& identifier) const;
    /// The same lookup; the child must be a parameter.
    std::shared_ptr<ObservableAUParameter> childParameter(const std::string& identifier) const;

protected:
    ObservableAUParameterNode() = default;
    ObservableAUParameterNode(const ObservableAUParameterNode&) = delete;
    ObservableAUParameterNode& operator=(const ObservableAUParameterNode&) = delete;
};

/// "MirelExtension." followed by the class name of `node`, as the lookup failures print it.
std::string qualifiedTypeName(const ObservableAUParameterNode& node);

} // namespace mirel
