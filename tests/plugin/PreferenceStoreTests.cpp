// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The preference store: entries as files, atomic replacement, backups beside an entry, the
// advisory lock, and where the user's own store lives.
#include "support/FileSizeLimit.h"
#include "prefs/PreferenceStore.h"
#include "support/TemporaryDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

namespace mirel::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PreferenceStoreTest : public testing::Test {
protected:
    TemporaryDirectory directory;
    fs::path root = directory.path() / "config" / "Mirel"; // not there yet
    PreferenceStore store{root};
};

TEST_F(PreferenceStoreTest, KeepsTheBytesOfEachKeyInItsOwnFile) {
    EXPECT_EQ(store.read("Entry"), std::nullopt);
    const std::string bytes("binary\0\xff\n bytes", 16);
    store.write("Entry", bytes);
    store.write("Other", "other");
    EXPECT_EQ(store.read("Entry"), bytes);
    store.write("Entry", "replaced");
    EXPECT_EQ(store.read("Entry"), "replaced");
    EXPECT_EQ(store.read("Other"), "other");
    // No temporary file is left behind, and another store on the same root sees the entries.
    EXPECT_EQ(namesIn(root), (std::set<std::string>{"Entry", "Other"}));
    EXPECT_EQ(PreferenceStore(root).read("Entry"), "replaced");
}

TEST_F(PreferenceStoreTest, RefusesKeysThatCouldLeaveTheRootOrHide) {
    for (const char* key : {"", "a/b", "../Entry", ".hidden", "."}) {
        EXPECT_THROW(store.read(key), std::invalid_argument) << key;
        EXPECT_THROW(store.write(key, "x"), std::invalid_argument) << key;
        EXPECT_THROW(store.withLockedEntry(key, [] {}), std::invalid_argument) << key;
    }
    EXPECT_FALSE(fs::exists(directory.path() / "config" / "Entry"));
}

TEST_F(PreferenceStoreTest, BackupsAreKeptBesideTheEntryUnderDistinctTimedNames) {
    store.write("Entry", "current");
    const fs::path first = store.writeBackup("Entry", "old one", "unreadable");
    const fs::path second = store.writeBackup("Entry", "old two", "unreadable");
    const std::regex timed(R"(Entry\.unreadable-\d{8}T\d{6}Z(-\d+)?)");
    EXPECT_TRUE(std::regex_match(first.filename().string(), timed)) << first;
    EXPECT_TRUE(std::regex_match(second.filename().string(), timed)) << second;
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), root);
    EXPECT_EQ(contentOf(first), "old one");
    EXPECT_EQ(contentOf(second), "old two");
    EXPECT_EQ(store.read("Entry"), "current");
}

TEST_F(PreferenceStoreTest, HoldsTheEntrysLockWhileTheBodyRuns) {
    const auto lockedByOther = [&] {
        const int fd = ::open((root / "Entry.lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return locked;
    };
    bool lockedInside = false;
    store.withLockedEntry("Entry", [&] { lockedInside = lockedByOther(); });
    EXPECT_TRUE(lockedInside);
    EXPECT_FALSE(lockedByOther());
    // A body that throws still releases the lock.
    EXPECT_THROW(store.withLockedEntry("Entry", [] { throw std::runtime_error("body"); }), std::runtime_error);
    EXPECT_FALSE(lockedByOther());
}

using PreferenceStoreDeathTest = PreferenceStoreTest;

// A process killed while writing the temporary file (here by the file-size limit, before the
// rename) leaves the old entry whole; the stray temporary file does not disturb later writes.
TEST_F(PreferenceStoreDeathTest, ACrashBeforeTheRenameLeavesTheOldEntry) {
    store.write("Entry", "old presets");
    const std::string large(1 << 16, 'x');
    const auto crashingWrite = [&] {
        crashOnWritesBeyond(1024);
        store.write("Entry", large);
        std::exit(0);
    };
    EXPECT_EXIT(crashingWrite(), testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(store.read("Entry"), "old presets");
    EXPECT_EQ(namesIn(root).size(), 2u) << "the entry and the crashed write's temporary file";
    store.write("Entry", "new presets");
    EXPECT_EQ(store.read("Entry"), "new presets");
}

/// Sets an environment variable for the length of a test and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : mName(name) {
        if (const char* old = std::getenv(name)) mOld = old;
        set(value);
    }
    ~ScopedEnvironment() { set(mOld ? mOld->c_str() : nullptr); }

private:
    void set(const char* value) {
        if (value) {
            ::setenv(mName, value, 1);
        } else {
            ::unsetenv(mName);
        }
    }
    const char* mName;
    std::optional<std::string> mOld;
};

struct RootCase {
    const char* name;
    const char* xdgConfigHome; // null: unset
    const char* expected;
};

void PrintTo(const RootCase& value, std::ostream* out) { *out << value.name; }

class UserRoot : public testing::TestWithParam<RootCase> {};

TEST_P(UserRoot, FollowsXdgConfigHomeOrTheHomeDirectory) {
    const ScopedEnvironment home("HOME", "/home/someone");
    const ScopedEnvironment config("XDG_CONFIG_HOME", GetParam().xdgConfigHome);
    EXPECT_EQ(PreferenceStore::userRoot(), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Environments, UserRoot, testing::Values(
    RootCase{"set", "/etc/cfg", "/etc/cfg/Mirel"},
    RootCase{"unset", nullptr, "/home/someone/.config/Mirel"},
    RootCase{"empty", "", "/home/someone/.config/Mirel"},
    RootCase{"relative", "cfg", "/home/someone/.config/Mirel"}));

} // namespace
} // namespace mirel::test
