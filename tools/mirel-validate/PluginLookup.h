// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Finding the plug-in to validate among the installed ones, by URI or by component codes.

#include "mirel-validate/ValidateOptions.h"

#include <lilv/lilv.h>

namespace mirel::validate {

/// The plug-in the options name; throws ValidateError when none is installed. Several plug-ins
/// may carry the same component codes (a stereo and a mono variant): the one with the most
/// audio outputs is taken, then the first by URI.
const LilvPlugin* findPlugin(LilvWorld* world, const ValidateOptions& options);

} // namespace mirel::validate
