// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "prefs/PreferenceStore.h"

#include "prefs/FileOperations.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace mirel {

namespace {
using files::UniqueFd;

/// The key becomes a file name: it must stay inside the root and never be hidden.
void checkKey(std::string_view key) {
    if (key.empty() || key.front() == '.' || key.find('/') != std::string_view::npos ||
        key.find('\0') != std::string_view::npos) {
        throw std::invalid_argument("preference key not usable as a file name: " + std::string(key));
    }
}

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return found->pw_dir;
    }
    throw std::runtime_error("no home directory for the preference store");
}

std::string utcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

/// Creates a file that did not exist (O_EXCL) at `base`, or at base-1, base-2... when taken.
std::pair<UniqueFd, std::filesystem::path> createFresh(const std::filesystem::path& base) {
    for (int counter = 0;; ++counter) {
        std::filesystem::path path = base;
        if (counter > 0) path += "-" + std::to_string(counter);
        UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file.get() >= 0) return {std::move(file), std::move(path)};
        if (errno != EEXIST) files::throwErrno("create", path);
    }
}

/// Takes an exclusive flock, waiting for other holders; released when the descriptor closes.
UniqueFd lockFile(const std::filesystem::path& path) {
    UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (file.get() < 0) files::throwErrno("open", path);
    while (::flock(file.get(), LOCK_EX) != 0) {
        if (errno != EINTR) files::throwErrno("flock", path);
    }
    return file;
}
} // namespace

PreferenceStore::PreferenceStore(std::filesystem::path root) : mRoot(std::move(root)) {}

PreferenceStore PreferenceStore::user() { return PreferenceStore(userRoot()); }

std::filesystem::path PreferenceStore::userRoot() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config && std::filesystem::path(config).is_absolute()) {
        return std::filesystem::path(config) / "Mirel";
    }
    return homeDirectory() / ".config" / "Mirel";
}

std::optional<std::string> PreferenceStore::read(std::string_view key) const {
    return files::readFile(entryPath(key));
}

void PreferenceStore::write(std::string_view key, std::string_view bytes) const {
    const std::filesystem::path entry = entryPath(key);
    createRoot();
    std::string temporary = (mRoot / ("." + std::string(key) + ".tmp-XXXXXX")).string();
    const UniqueFd file(::mkstemp(temporary.data()));
    if (file.get() < 0) files::throwErrno("create", temporary);
    try {
        files::writeAndSync(file, bytes, temporary);
        if (::rename(temporary.c_str(), entry.c_str()) != 0) files::throwErrno("rename", temporary);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    files::syncDirectory(mRoot);
}

std::filesystem::path PreferenceStore::writeBackup(std::string_view key, std::string_view bytes,
                                                   std::string_view label) const {
    std::filesystem::path base = entryPath(key);
    base += "." + std::string(label) + "-" + utcTimestamp();
    createRoot();
    auto [file, path] = createFresh(base);
    try {
        files::writeAndSync(file, bytes, path);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
    files::syncDirectory(mRoot);
    return path;
}

void PreferenceStore::withLockedEntry(std::string_view key, const std::function<void()>& body) const {
    std::filesystem::path lockPath = entryPath(key);
    lockPath += ".lock";
    createRoot();
    const UniqueFd lock = lockFile(lockPath);
    body();
}

std::filesystem::path PreferenceStore::entryPath(std::string_view key) const {
    checkKey(key);
    return mRoot / std::string(key);
}

void PreferenceStore::createRoot() const { std::filesystem::create_directories(mRoot); }

} // namespace mirel
