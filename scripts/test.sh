#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirel developers
# Installs what is needed, builds everything and runs all tests: the full suite, the concurrency
# tests and the host application's threads again under ThreadSanitizer, the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a few seconds of fuzzing of each decoder
# of outside input.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default --parallel 2
cmake --preset tsan
cmake --build --preset tsan
ctest --preset tsan
cmake --preset asan
cmake --build --preset asan
ctest --preset asan --parallel 2
cmake --preset fuzz
cmake --build --preset fuzz
scripts/fuzz.sh 5
