// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mirel::files {

/// An open file descriptor, closed when the holder goes away.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : mFd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd& operator=(UniqueFd&&) = delete;
    ~UniqueFd();

    int get() const noexcept { return mFd; }

private:
    int mFd;
};

/// Throws std::system_error for the current errno, naming what failed and on which path.
[[noreturn]] void throwErrno(std::string_view what, const std::filesystem::path& path);

/// The whole content of the file, or no value when it does not exist; other failures throw.
std::optional<std::string> readFile(const std::filesystem::path& path);

/// Writes every byte (retrying short writes) and flushes the file to the disk; throws on failure.
void writeAndSync(const UniqueFd& file, std::string_view bytes, const std::filesystem::path& path);

/// Flushes a directory's entries (a rename or a new file in it) to the disk; throws on failure.
void syncDirectory(const std::filesystem::path& directory);

} // namespace mirel::files
