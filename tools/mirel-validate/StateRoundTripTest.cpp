// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// state round trip: what an instance saves, restored into a new instance and saved again, is
// the same properties with byte-identical values (from the default state, random control
// values and every preset). Saves while run() runs on another thread, as LV2 allows, neither
// crash nor give a state that fails that round trip; a plug-in that declares
// state:threadSafeRestore is also restored while it runs, and keeps rendering finite output.
#include "mirel-validate/HostileValues.h"
#include "mirel-validate/PresetLoading.h"
#include "mirel-validate/Renders.h"
#include "mirel-validate/ValidationBattery.h"

#include "lv2host/LilvPointers.h"

#include <lv2/state/state.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace mirel::validate {

namespace {

using lv2host::PluginInstance;
using lv2host::PluginState;
using lv2host::StateProperty;

constexpr size_t kLeastConcurrentSaves = 16;
constexpr size_t kLeastConcurrentRestores = 16;

std::string keyName(ValidationContext& context, uint32_t key) {
    const char* uri = context.urids().unmap(key);
    return uri != nullptr ? uri : "key " + std::to_string(key);
}

/// Why `second` is not the same properties as `first`, empty when it is.
std::string propertyDifference(ValidationContext& context, const PluginState& first, const PluginState& second) {
    for (const StateProperty& property : first.properties) {
        const StateProperty* match = nullptr;
        for (const StateProperty& other : second.properties) {
            if (other.key == property.key) match = &other;
        }
        const std::string key = keyName(context, property.key);
        if (match == nullptr) return "saved again after a restore, " + key + " is missing";
        if (match->type != property.type) return "saved again after a restore, " + key + " has another type";
        if (match->value != property.value) {
            const auto [before, after] = std::mismatch(property.value.begin(), property.value.end(),
                                                       match->value.begin(), match->value.end());
            return "saved again after a restore, " + key + " differs from byte " +
                   std::to_string(before - property.value.begin()) + " on (" +
                   std::to_string(property.value.size()) + " bytes before, " + std::to_string(match->value.size()) +
                   " after)";
        }
    }
    if (second.properties.size() > first.properties.size()) return "the restored instance saves more properties";
    return {};
}

/// Restores `saved` into a new instance and saves that: the same properties, or why not.
std::string roundTripProblem(ValidationContext& context, const PluginState& saved) {
    auto restored = context.activeInstance();
    if (restored->restoreState(saved) != LV2_STATE_SUCCESS) return "the restore of its own save fails";
    return propertyDifference(context, saved, restored->saveState());
}

/// Runs `instance` block after block on a thread of its own while it lives; remembers the
/// first output that is not finite.
class BackgroundRun {
public:
    BackgroundRun(PluginInstance& instance, ValidationContext& context)
        : mInput(noise(instance.inputChannels(), kReferenceBlock, context.random())),
          mThread([this, &instance] {
              while (!mStop.load(std::memory_order_acquire)) {
                  const Signal output = instance.process(mInput, kReferenceBlock);
                  if (!mBroken.load(std::memory_order_relaxed) && firstNonFinite(output)) mBroken.store(true);
                  mRuns.fetch_add(1, std::memory_order_release);
              }
          }) {}
    ~BackgroundRun() { stop(); }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    void stop() {
        mStop.store(true, std::memory_order_release);
        if (mThread.joinable()) mThread.join();
    }
    bool broken() const { return mBroken.load(); }
    /// Waits until the thread has run at least once more.
    void awaitRun() const {
        const size_t runs = mRuns.load(std::memory_order_acquire);
        while (mRuns.load(std::memory_order_acquire) == runs && !mStop.load()) std::this_thread::yield();
    }

private:
    Signal mInput;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mBroken{false};
    std::atomic<size_t> mRuns{0};
    std::thread mThread;
};

bool declaresThreadSafeRestore(ValidationContext& context) {
    const lv2host::Node feature(lilv_new_uri(context.world(), LV2_STATE__threadSafeRestore));
    return lilv_plugin_has_feature(context.plugin(), feature.get());
}

std::vector<std::pair<std::string, PluginState>> savedStates(ValidationContext& context) {
    std::vector<std::pair<std::string, PluginState>> states;
    states.emplace_back("the default state", context.activeInstance()->saveState());
    auto randomised = context.activeInstance();
    for (const uint32_t index : context.ports().settableControls()) {
        randomised->control(index) = randomValue(context.ports().all[index], context.random());
    }
    states.emplace_back("random control values", randomised->saveState());
    for (const PresetInfo& preset : bundlePresets(context)) {
        auto withPreset = context.activeInstance();
        if (applyPreset(context, *withPreset, preset).loaded) {
            states.emplace_back("preset " + preset.label, withPreset->saveState());
        }
    }
    return states;
}

void savesWhileRunning(ValidationContext& context, const PluginState& state, Findings& findings) {
    context.note("saving while run() runs on another thread");
    auto instance = context.activeInstance();
    instance->restoreState(state);
    std::vector<PluginState> saves;
    {
        BackgroundRun running(*instance, context);
        for (size_t i = 0; i < kLeastConcurrentSaves || (context.timeLeft() && i < 4 * kLeastConcurrentSaves); ++i) {
            running.awaitRun();
            saves.push_back(instance->saveState());
        }
        running.stop();
        if (running.broken()) findings.add("saving while run() runs: output not finite");
    }
    context.note("restoring the saves made while run() ran");
    for (size_t i = 0; i < saves.size(); ++i) {
        if (const std::string problem = roundTripProblem(context, saves[i]); !problem.empty()) {
            findings.add("save " + std::to_string(i + 1) + " made while run() ran: " + problem);
            return;
        }
    }
}

void restoresWhileRunning(ValidationContext& context, const std::vector<PluginState>& states, Findings& findings) {
    context.note("restoring while run() runs on another thread (state:threadSafeRestore)");
    auto instance = context.activeInstance();
    BackgroundRun running(*instance, context);
    for (size_t i = 0; i < kLeastConcurrentRestores; ++i) {
        running.awaitRun();
        instance->restoreProperties(states[i % states.size()].properties);
    }
    running.stop();
    if (running.broken()) findings.add("restoring while run() runs: output not finite");
}

} // namespace

TestOutcome testStateRoundTrip(ValidationContext& context) {
    if (!context.activeInstance()->hasStateInterface()) return TestOutcome::pass("no state interface");
    Findings findings;
    const auto states = savedStates(context);
    for (const auto& [name, state] : states) {
        context.note("saving, restoring and saving " + name);
        if (const std::string problem = roundTripProblem(context, state); !problem.empty()) {
            findings.add("from " + name + ": " + problem);
        }
    }
    savesWhileRunning(context, states.back().second, findings);
    const bool threadSafe = declaresThreadSafeRestore(context);
    if (threadSafe) {
        std::vector<PluginState> plain;
        for (const auto& entry : states) plain.push_back(entry.second);
        restoresWhileRunning(context, plain, findings);
    }
    return findings.outcome(std::to_string(states.size()) + " states round trip, saves during run()" +
                            (threadSafe ? ", restores during run()" : ""));
}

} // namespace mirel::validate
