// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The parameter tree used from several threads while the audio unit renders: hosts and editors
// set, read and observe parameters on threads of their own. Run under ThreadSanitizer.
#include "support/AudioUnitHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace mirel {
namespace {

TEST(ParameterObserverHammer, SettingReadingAndObservingWhileRendering) {
    auto unit = makeMirelExtensionAudioUnit();
    ASSERT_EQ(test::allocateUnit(*unit, 2), noErr);
    const auto tree = unit->parameterTree();
    std::atomic<bool> stop{false};
    std::atomic<int> observed{0};
    std::atomic<int> setsByFirst{0}, setsBySecond{0};
    // The render thread keeps going until each setter has done real work: on a loaded machine
    // the setters may start only after 400 render calls are long over.
    constexpr int minimumRenderCalls = 400;
    constexpr int minimumSets = 1000;

    std::thread render([&] {
        const std::vector<std::vector<float>> input(2, std::vector<float>(256, 0.25f));
        for (int call = 0; call < minimumRenderCalls || setsByFirst < minimumSets || setsBySecond < minimumSets; ++call)
            test::renderThrough(*unit, input, 256);
        stop = true;
    });

    auto setter = [&](unsigned seed, std::atomic<int>& sets) {
        const auto parameters = tree->allParameters();
        const auto token = tree->tokenByAddingParameterObserver([&](AUParameterAddress, AUValue) { ++observed; });
        for (unsigned i = seed; !stop; ++i) {
            const auto& p = parameters[i % parameters.size()];
            const AUValue value = p->minValue() + (p->maxValue() - p->minValue()) * float(i % 7) / 6.0f;
            p->setValue(value, token);
            ++sets;
            const AUValue read = p->value();
            EXPECT_GE(read, p->minValue());
            EXPECT_LE(read, p->maxValue());
            (void)p->stringFromValue(&read);
            if (i % 50 == 0) {
                const auto extra = p->tokenByAddingParameterObserver([](AUParameterAddress, AUValue) {});
                p->removeParameterObserver(extra);
            }
        }
        tree->removeParameterObserver(token);
    };
    std::thread first(setter, 1u, std::ref(setsByFirst)), second(setter, 5u, std::ref(setsBySecond));
    render.join();
    first.join();
    second.join();
    EXPECT_GT(observed.load(), 0) << "each setter sees the other's changes";
}

} // namespace
} // namespace mirel
