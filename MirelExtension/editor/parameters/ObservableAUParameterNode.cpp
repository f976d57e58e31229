// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/parameters/ObservableAUParameterNode.h"

#include "editor/EditorProgrammingError.h"
#include "editor/parameters/ObservableAUParameter.h"
#include "editor/parameters/ObservableAUParameterGroup.h"

#include <cstdio>
#include <typeinfo>

namespace mirel {

namespace {

/// Prints the identifiers the group does have, on standard output, before stopping.
[[noreturn]] void stopForMissingChild(const ObservableAUParameterGroup& group, const std::string& identifier) {
    std::string text = "Parameter Group " + qualifiedTypeName(group) + " doesn't have a child node named " +
                       identifier + ", did you mean one of: \n ";
    bool first = true;
    for (const auto& entry : group.children) {
        if (!first) text += "\n";
        text += entry.first;
        first = false;
    }
    std::fprintf(stdout, "%s\n", text.c_str());
    stopForProgrammingError("");
}

} // namespace

std::string qualifiedTypeName(const ObservableAUParameterNode& node) {
    if (typeid(node) == typeid(ObservableAUParameterGroup)) return "MirelExtension.ObservableAUParameterGroup";
    if (typeid(node) == typeid(ObservableAUParameter)) return "MirelExtension.ObservableAUParameter";
    return "MirelExtension.ObservableAUParameterNode";
}

std::shared_ptr<ObservableAUParameterNode> ObservableAUParameterNode::childNode(const std::string& identifier) const {
    if (typeid(*this) != typeid(ObservableAUParameterGroup)) {
        stopForProgrammingError(
            "Calling subscript is only supported on ObservableAUParameterGroups, you called it on " +
            qualifiedTypeName(*this));
    }
    const auto& group = static_cast<const ObservableAUParameterGroup&>(*this);
    if (group.children.empty()) stopForProgrammingError("This group has no children");
    const auto found = group.children.find(identifier);
    if (found == group.children.end()) stopForMissingChild(group, identifier);
    return found->second;
}

std::shared_ptr<ObservableAUParameter> ObservableAUParameterNode::childParameter(const std::string& identifier) const {
    auto child = childNode(identifier);
    if (typeid(*child) != typeid(ObservableAUParameter)) {
        stopForProgrammingError("Parameter node named " + identifier + " cannot be converted to the requested type");
    }
    return std::static_pointer_cast<ObservableAUParameter>(child);
}

} // namespace mirel
