// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "editor/parameters/ObservableAUParameterNode.h"

#include <map>

class AUParameterGroup;

namespace mirel {

/// The mirror of a platform parameter group (or of the whole tree): one mirrored child per
/// platform child, built once and never changed.
class ObservableAUParameterGroup final : public ObservableAUParameterNode {
public:
    using Children = std::map<std::string, std::shared_ptr<ObservableAUParameterNode>>;

    /// Mirrors `group` and everything under it. Host changes of its parameters are applied
    /// through `dispatch` on the UI thread.
    ObservableAUParameterGroup(const AUParameterGroup& group, const UIThreadDispatch& dispatch);

    /// Keyed by the children's identifiers; of two children with one identifier the later wins.
    const Children children;
};

} // namespace mirel
