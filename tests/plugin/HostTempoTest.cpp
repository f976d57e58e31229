// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The host tempo, read through the musical-context callback captured with the render block at
// the start of every render call.
#include "support/RenderHost.h"
#include "support/KernelProbe.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace mirel::test {
namespace {

/// What a host's musical-context callback does, and what it was asked.
struct MusicalContext {
    MusicalContext(bool canTell, double tempo) : canTell(canTell), tempo(tempo) {}

    bool canTell;
    double tempo;
    int calls = 0;
    std::optional<double> tempoOnEntry;
    bool otherOutputsNull = true;

    AUHostMusicalContextBlock block() {
        return [this](double* currentTempo, double* numerator, int64_t* denominator, double* beatPosition,
                      int64_t* sampleOffsetToNextBeat, double* downbeatPosition) {
            ++calls;
            tempoOnEntry = currentTempo ? std::optional(*currentTempo) : std::nullopt;
            otherOutputsNull = otherOutputsNull && numerator == nullptr && denominator == nullptr &&
                               beatPosition == nullptr && sampleOffsetToNextBeat == nullptr &&
                               downbeatPosition == nullptr;
            if (currentTempo) *currentTempo = tempo;
            return canTell;
        };
    }
};

struct TempoCase {
    const char* name;
    bool hasCallback;
    bool canTell;
    double reported;     // what the callback writes
    double tempoBefore;  // the kernel's host tempo before the call
    double tempoAfter;
};

void PrintTo(const TempoCase& value, std::ostream* out) { *out << value.name; }

class HostTempo : public testing::TestWithParam<TempoCase> {};

TEST_P(HostTempo, IsReadAtEveryCall) {
    const TempoCase tempoCase = GetParam();
    MusicalContext context{tempoCase.canTell, tempoCase.reported};
    RenderHost host(2);
    host.allocate(tempoCase.hasCallback ? context.block() : AUHostMusicalContextBlock{});
    host.kernel.setHostTempo(tempoCase.tempoBefore);

    for (int call = 0; call < 3; ++call) ASSERT_EQ(host.render(256), noErr);

    EXPECT_EQ(test::KernelProbe::hostTempo(host.kernel), tempoCase.tempoAfter);
    if (tempoCase.hasCallback) {
        EXPECT_EQ(context.calls, 3);
        EXPECT_EQ(context.tempoOnEntry, 120.0);
        EXPECT_TRUE(context.otherOutputsNull);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RenderEntry, HostTempo,
    testing::Values(TempoCase{"NoCallbackKeepsDefault", false, false, 0.0, 120.0, 120.0},
                    TempoCase{"ReportedTempoIsStored", true, true, 97.5, 120.0, 97.5},
                    TempoCase{"ReportedTempoReplacesEarlierOne", true, true, 174.0, 90.0, 174.0},
                    TempoCase{"HostThatCannotTellKeepsLastTempo", true, false, 150.0, 90.0, 90.0}),
    [](const auto& info) { return info.param.name; });

TEST(HostTempo, IsReadEvenByAnEmptyCall) {
    MusicalContext context{true, 133.0};
    RenderHost host(2);
    host.allocate(context.block());

    ASSERT_EQ(host.render(0), noErr);
    EXPECT_EQ(test::KernelProbe::hostTempo(host.kernel), 133.0);
}

} // namespace
} // namespace mirel::test
