// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// Where a window's scale comes from: the request first, then the X server's Xft.dpi, then
// GDK_SCALE, then 1; always within 1 to 4. And which command-line values name a scale.
#include "ui/DisplayScale.h"

#include <gtest/gtest.h>

#include <optional>

using namespace mirel;

namespace {

struct SourcesCase {
    const char* name;
    ui::DisplayScaleSources sources;
    double scale;
};

constexpr const char* kResourcesAt192Dpi = "Xft.antialias:\t1\nXft.dpi:\t192\n";
constexpr const char* kResourcesWithoutDpi = "Xft.antialias:\t1\nXcursor.size:\t48\n";

const SourcesCase kSourcesCases[] = {
    {"the request before everything", {1.5, kResourcesAt192Dpi, "3"}, 1.5},
    {"Xft.dpi only", {std::nullopt, kResourcesAt192Dpi, nullptr}, 2.0},
    {"Xft.dpi before GDK_SCALE", {std::nullopt, "Xft.dpi: 144\n", "3"}, 1.5},
    {"GDK_SCALE only", {std::nullopt, nullptr, "2"}, 2.0},
    {"GDK_SCALE when the resources name no dpi", {std::nullopt, kResourcesWithoutDpi, "3"}, 3.0},
    {"none", {std::nullopt, nullptr, nullptr}, 1.0},
    {"nothing usable", {0.0, "Xft.dpi: lots\n", "x2"}, 1.0},
    {"a request below 1", {0.5, nullptr, nullptr}, 1.0},
    {"a request above 4", {8.0, nullptr, nullptr}, 4.0},
    {"Xft.dpi below 96", {std::nullopt, "Xft.dpi: 72\n", nullptr}, 1.0},
    {"GDK_SCALE above 4", {std::nullopt, nullptr, "6"}, 4.0},
};

} // namespace

TEST(DisplayScale, ComesFromTheFirstSourceThatHasOneAndStaysWithinOneToFour) {
    for (const SourcesCase& each : kSourcesCases) {
        SCOPED_TRACE(each.name);
        EXPECT_DOUBLE_EQ(ui::chooseDisplayScale(each.sources), each.scale);
    }
}

TEST(DisplayScale, CommandLineValuesAreNumbersFromOneToFour) {
    EXPECT_EQ(ui::displayScaleFromText("2"), 2.0);
    EXPECT_EQ(ui::displayScaleFromText("1.25"), 1.25);
    EXPECT_EQ(ui::displayScaleFromText("4"), 4.0);
    for (const char* bad : {"", "0.5", "4.5", "-2", "two", "2x", "nan", "inf"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ui::displayScaleFromText(bad), std::nullopt);
    }
}
