// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// state: what one instance saves, restored into a new one, gives the same output, from the
// default state, from every preset and with random control values. Restoring hostile values
// of each saved property (missing, empty, truncated, of the wrong type, random bytes, deeply
// nested, numbers beyond a float's range) never crashes, leaves the instance working, and
// leaves it in a state that again survives a save and restore.
#include "lv2host/LilvPointers.h"
#include "mirel-validate/HostileValues.h"
#include "mirel-validate/IsolatedRun.h"
#include "mirel-validate/PresetLoading.h"
#include "mirel-validate/Renders.h"
#include "mirel-validate/StateFile.h"
#include "mirel-validate/ValidationBattery.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <functional>
#include <regex>

namespace mirel::validate {

namespace {

using lv2host::PluginInstance;
using lv2host::PluginState;
using lv2host::StateProperty;

constexpr double kRenderSeconds = 0.5;
/// How deep the nested values go: far beyond what a recursive decoder's stack survives.
constexpr size_t kNestingDepth = 20000;
constexpr size_t kMostPresets = 4;
constexpr size_t kRandomMutations = 4;
/// A restore and its renders take well under a second; a plug-in that hangs fails after this.
constexpr double kRestoreLimitSeconds = 60.0;
constexpr const char* kBeyondFloat[] = {"1e39", "1e308", "-1e39"};

struct Variant {
    std::string name;
    std::function<void(StateProperty&)> change; // empty: the property is left out
};

std::string shortName(const char* uri) {
    const std::string text = uri != nullptr ? uri : "?";
    const size_t cut = text.find_last_of("#/");
    return cut == std::string::npos || cut + 1 == text.size() ? text : text.substr(cut + 1);
}

void setText(StateProperty& property, const std::string& text) {
    property.value.assign(text.begin(), text.end());
    property.value.push_back(0);
}

std::string textOf(const StateProperty& property) {
    const auto end = std::find(property.value.begin(), property.value.end(), uint8_t(0));
    return std::string(property.value.begin(), end);
}

std::string nested(const std::string& open, const std::string& close) {
    std::string text;
    text.reserve(kNestingDepth * (open.size() + close.size()));
    for (size_t i = 0; i < kNestingDepth; ++i) text += open;
    for (size_t i = 0; i < kNestingDepth; ++i) text += close;
    return text;
}

/// The text with its `which`-th number (counting from the end when negative) replaced.
std::optional<std::string> withNumber(const std::string& text, int which, const std::string& replacement) {
    static const std::regex kNumber(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");
    std::vector<std::smatch> numbers;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kNumber); it != std::sregex_iterator(); ++it) {
        numbers.push_back(*it);
    }
    const int count = int(numbers.size());
    const int index = which < 0 ? count + which : which;
    if (index < 0 || index >= count) return std::nullopt;
    const std::smatch& number = numbers[size_t(index)];
    return text.substr(0, size_t(number.position())) + replacement + text.substr(size_t(number.position() + number.length()));
}

class StateRun {
public:
    explicit StateRun(ValidationContext& context)
        : mContext(context), mChannels(uint32_t(context.ports().audioInputs.size())),
          mStringType(context.urids().map(LV2_ATOM__String)), mIntType(context.urids().map(LV2_ATOM__Int)),
          mChunkType(context.urids().map(LV2_ATOM__Chunk)) {}

    /// The states hostile values start from: the default one, each preset, random controls.
    std::vector<std::pair<std::string, PluginState>> startStates() {
        std::vector<std::pair<std::string, PluginState>> states;
        auto instance = mContext.activeInstance();
        states.emplace_back("the default state", instance->saveState());
        const std::vector<PresetInfo> presets = bundlePresets(mContext);
        for (size_t i = 0; i < std::min(presets.size(), kMostPresets); ++i) {
            auto withPreset = mContext.activeInstance();
            applyPreset(mContext, *withPreset, presets[i]);
            states.emplace_back("preset " + presets[i].label, withPreset->saveState());
        }
        auto randomised = mContext.activeInstance();
        for (const uint32_t index : mContext.ports().settableControls()) {
            randomised->control(index) = randomValue(mContext.ports().all[index], mContext.random());
        }
        states.emplace_back("random control values", randomised->saveState());
        return states;
    }

    /// Restores `state` into a new instance and saves it again at once; restores that into
    /// another new instance. Both render the same input: the first must render finite output
    /// (it still works) and the second the same (nothing was lost on the way), as closely as
    /// a third instance restored like the second renders it.
    bool survives(const PluginState& state, const std::string& what, std::string& failure) {
        mContext.note("restoring " + what);
        auto restored = mContext.activeInstance();
        restored->restoreState(state);
        mContext.note("saving and restoring again after " + what);
        const PluginState saved = restored->saveState();
        auto again = mContext.activeInstance();
        again->restoreState(saved);
        auto third = mContext.activeInstance();
        third->restoreState(saved);
        const Signal input = noise(mChannels, framesAt(kRenderSeconds, kTestSampleRate), mContext.random());
        const Signal first = restored->process(input, kReferenceBlock);
        if (const auto bad = firstNonFinite(first)) {
            failure = "after restoring " + what + ": output " + describe(*bad);
            return false;
        }
        const Signal second = again->process(input, kReferenceBlock);
        const Determinism measured = determinismOf(second, third->process(input, kReferenceBlock));
        if (const std::string remark = determinismRemark(measured); !remark.empty()) mContext.remark(remark);
        return sameOutput(measured, first, second, failure,
                          "after restoring " + what + ", saved and restored into a new instance");
    }

    std::vector<Variant> variants(const StateProperty& property) const {
        std::vector<Variant> list{
            {"missing", {}},
            {"empty", [](StateProperty& p) { p.value.clear(); }},
            {"truncated", [this](StateProperty& p) { truncate(p, p.value.size() / 2); }},
            {"an integer", [this](StateProperty& p) { p.type = mIntType; p.value.assign(sizeof(int32_t), 7); }},
            {"a chunk", [this](StateProperty& p) { p.type = mChunkType; }},
        };
        if (property.type != mStringType) return list;
        list.push_back({"arrays nested " + std::to_string(kNestingDepth) + " deep",
                        [](StateProperty& p) { setText(p, nested("[", "]")); }});
        list.push_back({"objects nested " + std::to_string(kNestingDepth) + " deep",
                        [](StateProperty& p) { setText(p, nested("{\"a\":", "}")); }});
        for (const char* number : kBeyondFloat) {
            for (const int which : {0, -1}) {
                if (!withNumber(textOf(property), which, number)) continue;
                list.push_back({std::string(which == 0 ? "its first" : "its last") + " number " + number,
                                [which, number](StateProperty& p) { setText(p, *withNumber(textOf(p), which, number)); }});
            }
        }
        return list;
    }

    std::vector<Variant> randomVariants(const StateProperty& property) {
        std::vector<Variant> list;
        std::mt19937& random = mContext.random();
        for (size_t i = 0; i < kRandomMutations; ++i) {
            const uint32_t seed = random();
            list.push_back({"random bytes (" + std::to_string(seed) + ")", [this, seed](StateProperty& p) {
                                std::mt19937 bytes(seed);
                                for (uint8_t& byte : p.value) byte = uint8_t(bytes());
                                if (p.type == mStringType) printable(p);
                            }});
            const size_t cut = property.value.empty() ? 0 : random() % property.value.size();
            list.push_back({"cut at byte " + std::to_string(cut), [this, cut](StateProperty& p) { truncate(p, cut); }});
            const int which = int(random() % 8);
            const char* number = kBeyondFloat[random() % std::size(kBeyondFloat)];
            if (property.type == mStringType && withNumber(textOf(property), which, number)) {
                list.push_back({"number " + std::to_string(which) + " as " + number, [which, number](StateProperty& p) {
                                    setText(p, *withNumber(textOf(p), which, number));
                                }});
            }
        }
        return list;
    }

private:
    void truncate(StateProperty& property, size_t bytes) const {
        property.value.resize(bytes);
        if (property.type == mStringType) property.value.push_back(0);
    }

    void printable(StateProperty& property) const {
        constexpr uint8_t kFirstPrintable = 32, kPrintableCount = 95;
        for (uint8_t& byte : property.value) byte = uint8_t(kFirstPrintable + byte % kPrintableCount);
        if (!property.value.empty()) property.value.back() = 0;
    }

    ValidationContext& mContext;
    uint32_t mChannels;
    LV2_URID mStringType, mIntType, mChunkType;
};

PluginState changed(const PluginState& state, size_t property, const Variant& variant) {
    PluginState hostile = state;
    if (variant.change) {
        variant.change(hostile.properties[property]);
    } else {
        hostile.properties.erase(hostile.properties.begin() + ptrdiff_t(property));
    }
    return hostile;
}

} // namespace

TestOutcome runStateRestoreCase(ValidationContext& context, const std::vector<std::string>& arguments) {
    if (arguments.size() != 2) return TestOutcome::fail("a state restore needs a state file and its name");
    const PluginState state = readStateFile(arguments[0], context.urids());
    StateRun run(context);
    std::string failure;
    return run.survives(state, arguments[1], failure) ? TestOutcome::pass() : TestOutcome::fail(failure);
}

TestOutcome testState(ValidationContext& context) {
    {
        auto probe = context.activeInstance();
        if (!probe->hasStateInterface()) return TestOutcome::pass("no state interface; control values only");
    }
    StateRun run(context);
    Findings findings;
    // Each restore runs in a process of its own: a crash fails it, and the others still run.
    const std::string stateFile = context.options().workFolder + "/restored-state";
    bool remarked = false; // one note on how renders were compared is enough
    const auto attempt = [&](const PluginState& state, const std::string& what) {
        writeStateFile(stateFile, state, context.urids());
        context.note("restoring " + what);
        const IsolatedResult result = runSpawned({"state-restore", {stateFile, what}}, context, kRestoreLimitSeconds, false);
        if (!result.outcome.passed) findings.add(result.outcome.detail);
        if (!result.outcome.notes.empty() && !remarked) context.remark(result.outcome.notes.front());
        remarked = remarked || !result.outcome.notes.empty();
    };
    const auto states = run.startStates();
    for (const auto& [name, state] : states) attempt(state, name);
    // Hostile values start from the first preset's state when there is one (it is not the
    // default), else from the default state.
    const PluginState& base = states.size() > 2 ? states[1].second : states.front().second;
    for (size_t p = 0; p < base.properties.size(); ++p) {
        const std::string key = shortName(context.urids().unmap(base.properties[p].key));
        for (const Variant& variant : run.variants(base.properties[p])) {
            attempt(changed(base, p, variant), key + " as " + variant.name);
        }
    }
    while (findings.empty() && context.timeLeft() && !base.properties.empty()) {
        const size_t p = context.random()() % base.properties.size();
        const std::string key = shortName(context.urids().unmap(base.properties[p].key));
        for (const Variant& variant : run.randomVariants(base.properties[p])) {
            attempt(changed(base, p, variant), key + " as " + variant.name);
        }
    }
    const size_t count = base.properties.size();
    return findings.outcome(std::to_string(count) + (count == 1 ? " state property" : " state properties"));
}

} // namespace mirel::validate
