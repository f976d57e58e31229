// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "editor/parameters/ObservableAUParameterGroup.h"
#include "kernel/ParameterTable.h"

#include <memory>

namespace mirel {

class ObservableAUParameter;

/// The mirror of the effect's parameter at `address` in the mirror of its tree, found by the
/// identifiers of its group and of itself, as the parameter table has them.
/// Thread: UI.
std::shared_ptr<ObservableAUParameter> mirroredParameter(const ObservableAUParameterGroup& tree,
                                                         ParameterAddress address);

} // namespace mirel
