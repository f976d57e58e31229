// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AUParameters.h"
#include "plugin/ParameterDescription.h"

#include <memory>
#include <string>

namespace mirel {

/// A new parameter tree holding the description's groups and parameters, in order, each
/// parameter at its default value.
std::shared_ptr<AUParameterTree> buildParameterTree(const ParameterTreeSpec& description);

/// Display text of a parameter value, chosen by the parameter's unit: "+3 dB", "50%",
/// "1.50 kHz", "On", "Freeze". The decimal separator is "." whatever the process locale.
/// Without a value, "-".
std::string parameterStringFromValue(const AUParameter& parameter, const AUValue* value);

} // namespace mirel
