// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "files/TemporaryFile.h"

#include "files/ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mirel::tools {

namespace {
std::string systemError(const std::string& what, const std::filesystem::path& path) {
    return what + " '" + path.string() + "': " + std::strerror(errno);
}

/// The permissions of the file being replaced, or those of a new file under the current umask.
mode_t permissionsFor(const std::filesystem::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
} // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& target) : mTarget(target) {
    const std::filesystem::path directory = target.parent_path().empty() ? "." : target.parent_path();
    std::string pattern = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    mDescriptor = ::mkstemp(name.data());
    if (mDescriptor < 0) throw ToolError(systemError("cannot create a file in", directory));
    mPath = name.data();
}

TemporaryFile::~TemporaryFile() {
    if (mDescriptor >= 0) ::close(mDescriptor);
    if (!mPath.empty()) ::unlink(mPath.c_str());
}

void TemporaryFile::commit() {
    const int descriptor = mDescriptor;
    mDescriptor = -1;
    const bool written = ::fchmod(descriptor, permissionsFor(mTarget)) == 0 && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed) throw ToolError(systemError("cannot write", mPath));
    if (::rename(mPath.c_str(), mTarget.c_str()) != 0) throw ToolError(systemError("cannot replace", mTarget));
    mPath.clear();
}

} // namespace mirel::tools
