// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mirel {

/// The user's preferences: each key is one file under a root directory, holding the entry's bytes.
///
/// A write goes to a temporary file in the same directory, which is flushed to the disk and then
/// renamed over the entry, so a crash at any moment leaves either the old or the new entry whole.
/// Failures of the file system are thrown as std::system_error; a key that could name something
/// outside the root (it contains '/' or starts with '.') is thrown as std::invalid_argument.
class PreferenceStore {
public:
    explicit PreferenceStore(std::filesystem::path root);

    /// The store of the user who runs the process (see userRoot).
    static PreferenceStore user();
    /// $XDG_CONFIG_HOME/Mirel, or ~/.config/Mirel when XDG_CONFIG_HOME is unset, empty or relative.
    static std::filesystem::path userRoot();

    const std::filesystem::path& root() const noexcept { return mRoot; }

    /// The entry's bytes, or no value when the entry does not exist.
    std::optional<std::string> read(std::string_view key) const;

    /// Replaces the entry with `bytes` atomically and durably.
    void write(std::string_view key, std::string_view bytes) const;

    /// Keeps `bytes` in a new file beside the entry, named KEY.LABEL-<UTC time>, with "-1", "-2"...
    /// appended when that name is taken; returns its path. The entry itself is not touched.
    std::filesystem::path writeBackup(std::string_view key, std::string_view bytes,
                                      std::string_view label) const;

    /// Runs `body` while holding an exclusive advisory lock (flock) on the file KEY.lock beside
    /// the entry, so that a read-modify-write of the entry by several processes or several
    /// stores of one process happens one at a time. Not reentrant: `body` must not take the same
    /// lock again.
    void withLockedEntry(std::string_view key, const std::function<void()>& body) const;

private:
    std::filesystem::path entryPath(std::string_view key) const;
    void createRoot() const;

    std::filesystem::path mRoot;
};

} // namespace mirel
