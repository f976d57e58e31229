// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/parameters/MirroredParameter.h"

#include <string>

namespace mirel {

std::shared_ptr<ObservableAUParameter> mirroredParameter(const ObservableAUParameterGroup& tree,
                                                         ParameterAddress address) {
    const ParameterEntry& entry = parameterEntry(address);
    return tree.childNode(std::string(groupIdentifier(entry.group)))->childParameter(std::string(entry.identifier));
}

} // namespace mirel
