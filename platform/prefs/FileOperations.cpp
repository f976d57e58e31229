// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "prefs/FileOperations.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace mirel::files {

UniqueFd::~UniqueFd() {
    if (mFd >= 0) ::close(mFd);
}

void throwErrno(std::string_view what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path.string());
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throwErrno("open", path);
    }
    std::string content;
    std::array<char, 4096> chunk;
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            throwErrno("read", path);
        }
        if (got == 0) return content;
        content.append(chunk.data(), static_cast<size_t>(got));
    }
}

void writeAndSync(const UniqueFd& file, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throwErrno("write", path);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    if (::fsync(file.get()) != 0) throwErrno("fsync", path);
}

void syncDirectory(const std::filesystem::path& directory) {
    const UniqueFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) throwErrno("open", directory);
    if (::fsync(dir.get()) != 0) throwErrno("fsync", directory);
}

} // namespace mirel::files
