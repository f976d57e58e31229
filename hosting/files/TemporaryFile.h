// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <filesystem>

namespace mirel::tools {

/// A new file with a unique name beside `target`, which replaces `target` in one rename when
/// committed. Until then `target` is untouched; a temporary that is not committed is removed
/// when this object is destroyed, so a failed run leaves nothing behind.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const noexcept { return mDescriptor; }
    const std::filesystem::path& path() const noexcept { return mPath; }

    /// Flushes the file to disk, gives it the permissions a newly created file (or the replaced
    /// target) would have, closes it and renames it over the target.
    void commit();

private:
    std::filesystem::path mTarget;
    std::filesystem::path mPath;
    int mDescriptor = -1;
};

} // namespace mirel::tools
