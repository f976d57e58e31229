// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "mirel-validate/ValidationContext.h"

#include <string>

namespace mirel::validate {

/// The input test's silence phase: noise, then silence until the output has been exactly zero
/// for a while (or the phase's time is up). No output sample of the silence may be subnormal or
/// not finite. False with the reason in `failure` when one is.
bool silenceWithoutSubnormals(ValidationContext& context, std::string& failure);

} // namespace mirel::validate
