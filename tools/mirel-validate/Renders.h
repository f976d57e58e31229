// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Renders through new instances, the way most tests compare the plug-in with itself.

#include "mirel-validate/SignalChecks.h"
#include "mirel-validate/ValidationContext.h"

#include <span>
#include <vector>

namespace mirel::validate {

/// Output beyond this (60 dB above full scale) from noise at -6 dBFS is a broken plug-in.
constexpr float kOutputBound = 1000.0f;
/// Two renders of the same input by the same code agree to this.
constexpr float kSameOutputTolerance = 1e-5f;

/// `input` through a new instance in runs of `blockFrames` (taken in turn).
Signal renderFresh(ValidationContext& context, const Signal& input, std::span<const uint32_t> blockFrames,
                   lv2host::BufferAliasing aliasing = lv2host::BufferAliasing::separate);
Signal renderFresh(ValidationContext& context, const Signal& input, uint32_t blockFrames = kReferenceBlock);

/// Block lengths from 1 to the longest, short ones as likely as long ones.
std::vector<uint32_t> randomBlockPlan(std::mt19937& random, size_t count);

/// Whether two renders agree; `what` names the second one in the reason when not.
bool sameOutput(const Signal& reference, const Signal& other, std::string& reason, const std::string& what,
                size_t from = 0);
/// The same for renders of the plug-in of `context`: as closely as it renders the same input
/// twice from the same start (exactly, for most), not at all for one that is too random.
bool sameOutput(ValidationContext& context, const Signal& reference, const Signal& other, std::string& reason,
                const std::string& what, size_t from = 0);

/// Renders one input twice from the same start (start values of the controls), once per
/// process, and says in the test's notes how renders are compared when the two differ.
const Determinism& determinism(ValidationContext& context);
/// What two renders of one input from the same start say about comparing renders.
Determinism determinismOf(const Signal& first, const Signal& second);
/// The note for a test's report when renders are not compared exactly; empty when they are.
std::string determinismRemark(const Determinism& determinism);
/// Whether two renders agree as closely as `determinism` asks.
bool sameOutput(const Determinism& determinism, const Signal& reference, const Signal& other, std::string& reason,
                const std::string& what, size_t from = 0);

} // namespace mirel::validate
