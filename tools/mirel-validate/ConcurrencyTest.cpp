// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// concurrency: many instances on several threads, each thread running its instances block by
// block in turn, all given the same settings and input: every one renders exactly what one
// instance alone renders. Instances that share mutable state (statics, caches) do not.
#include "mirel-validate/HostileValues.h"
#include "mirel-validate/Renders.h"
#include "mirel-validate/ValidationBattery.h"

#include <thread>

namespace mirel::validate {

namespace {

constexpr size_t kInstances = 8;
constexpr size_t kThreads = 4;
constexpr double kRenderSeconds = 0.5;
constexpr size_t kPlanBlocks = 32;

using Instances = std::vector<std::unique_ptr<lv2host::PluginInstance>>;

Instances makeInstances(ValidationContext& context, const std::vector<float>& controls, size_t count) {
    Instances instances;
    for (size_t i = 0; i < count; ++i) {
        instances.push_back(context.activeInstance());
        for (const uint32_t index : context.ports().controlInputs) instances.back()->control(index) = controls[index];
    }
    return instances;
}

/// Each thread runs its instances block by block in turn over the whole input.
std::vector<Signal> renderOnThreads(Instances& instances, const Signal& input, const std::vector<uint32_t>& plan) {
    std::vector<Signal> outputs(instances.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (size_t start = 0, block = 0; start < framesOf(input); ++block) {
                const size_t end = std::min(framesOf(input), start + plan[block % plan.size()]);
                const Signal part = slice(input, start, end);
                for (size_t i = t; i < instances.size(); i += kThreads) {
                    const Signal rendered = instances[i]->process(part, uint32_t(end - start));
                    outputs[i].resize(rendered.size());
                    for (size_t c = 0; c < rendered.size(); ++c) {
                        outputs[i][c].insert(outputs[i][c].end(), rendered[c].begin(), rendered[c].end());
                    }
                }
                start = end;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    return outputs;
}

bool agree(ValidationContext& context, std::string& failure, bool& remarked) {
    std::mt19937& random = context.random();
    std::vector<float> controls(context.ports().all.size());
    for (const uint32_t index : context.ports().controlInputs) controls[index] = context.ports().all[index].startValue();
    for (const uint32_t index : context.ports().settableControls()) {
        controls[index] = randomValue(context.ports().all[index], random);
    }
    const std::vector<uint32_t> plan = randomBlockPlan(random, kPlanBlocks);
    const Signal input = noise(uint32_t(context.ports().audioInputs.size()), framesAt(kRenderSeconds, kTestSampleRate),
                               random);
    // Two instances alone, one after the other, say how closely renders with these settings
    // agree at all (a plug-in with random output differs from itself).
    auto alone = makeInstances(context, controls, 2);
    const Signal reference = alone.front()->process(input, plan);
    const Determinism measured = determinismOf(reference, alone.back()->process(input, plan));
    if (const std::string remark = determinismRemark(measured); !remark.empty() && !remarked) {
        context.remark(remark);
        remarked = true;
    }
    auto instances = makeInstances(context, controls, kInstances);
    const std::vector<Signal> outputs = renderOnThreads(instances, input, plan);
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!sameOutput(measured, reference, outputs[i], failure, "instance " + std::to_string(i + 1) + " of " +
                                                            std::to_string(kInstances) + " on " +
                                                            std::to_string(kThreads) + " threads")) {
            return false;
        }
    }
    return true;
}

} // namespace

TestOutcome testConcurrency(ValidationContext& context) {
    std::string failure;
    bool remarked = false; // one note on how renders were compared is enough
    size_t round = 0;
    do {
        context.note("instances on threads, round " + std::to_string(++round));
        if (!agree(context, failure, remarked)) return TestOutcome::fail(failure);
    } while (context.timeLeft());
    return TestOutcome::pass(std::to_string(kInstances) + " instances on " + std::to_string(kThreads) +
                             " threads agree with one");
}

} // namespace mirel::validate
