// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/parameters/ObservableAUParameterGroup.h"

#include "au/AUParameters.h"
#include "editor/EditorProgrammingError.h"
#include "editor/parameters/ObservableAUParameter.h"

namespace mirel {

namespace {

std::shared_ptr<ObservableAUParameterNode> mirrorOf(const std::shared_ptr<AUParameterNode>& node,
                                                    const UIThreadDispatch& dispatch) {
    if (auto parameter = std::dynamic_pointer_cast<AUParameter>(node)) {
        return ObservableAUParameter::create(parameter, dispatch);
    }
    if (auto group = std::dynamic_pointer_cast<AUParameterGroup>(node)) {
        return std::make_shared<ObservableAUParameterGroup>(*group, dispatch);
    }
    stopForProgrammingError("Unexpected AUParameterNode subclass");
}

ObservableAUParameterGroup::Children mirrorChildren(const AUParameterGroup& group, const UIThreadDispatch& dispatch) {
    ObservableAUParameterGroup::Children children;
    for (const auto& child : group.children()) children[child->identifier()] = mirrorOf(child, dispatch);
    return children;
}

} // namespace

ObservableAUParameterGroup::ObservableAUParameterGroup(const AUParameterGroup& group, const UIThreadDispatch& dispatch)
    : children(mirrorChildren(group, dispatch)) {}

} // namespace mirel
