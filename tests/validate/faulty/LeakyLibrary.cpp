// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "validate/faulty/LeakyLibrary.h"

#include <cstdlib>
#include <cstring>

namespace mirel::test::faulty {

namespace {

constexpr size_t kKeptBytes = 16 * 1024;

struct LoadTimeCache {
    LoadTimeCache() : bytes(std::malloc(kKeptBytes)) {
        if (bytes != nullptr) std::memset(bytes, 1, kKeptBytes);
    }
    void* bytes; // never freed, as a library's load-time cache often is not
};
[[maybe_unused]] const LoadTimeCache gCache;

} // namespace

void touchLeakyLibrary() {}

} // namespace mirel::test::faulty
