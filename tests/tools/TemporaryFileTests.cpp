// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The temporary output that replaces the real one only once everything is written.
#include "files/TemporaryFile.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace mirel::test {
namespace {

void writeText(int descriptor, const std::string& text) {
    ASSERT_EQ(::write(descriptor, text.data(), text.size()), ssize_t(text.size()));
}

TEST(TemporaryFile, ReplacesTheTargetOnlyWhenCommitted) {
    ScratchDirectory dir;
    { std::ofstream(dir / "out.wav") << "old"; }

    {
        tools::TemporaryFile abandoned(dir / "out.wav");
        EXPECT_EQ(abandoned.path().parent_path(), dir.work());
        writeText(abandoned.descriptor(), "half");
    }
    EXPECT_EQ(fileBytes(dir / "out.wav"), "old");
    EXPECT_EQ(dir.listing(), std::set<std::string>{"out.wav"}) << "the abandoned temporary remains";

    {
        tools::TemporaryFile committed(dir / "out.wav");
        writeText(committed.descriptor(), "new");
        committed.commit();
    }
    EXPECT_EQ(fileBytes(dir / "out.wav"), "new");
    EXPECT_EQ(dir.listing(), std::set<std::string>{"out.wav"});
}

} // namespace
} // namespace mirel::test
