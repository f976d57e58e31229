// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// `run` neither allocates nor frees: a busy session of both plug-ins loaded from the bundle
// through lilv, an editor talking to them (curves both ways, the longest one and a malformed one
// among them, snapshots), a host sending the curve's text (taken, malformed, too long) and gets
// answered with text through its worker, with every run and every worker response inside a
// counted section (this binary counts every allocation in the process, the plug-in library's
// included). Whatever the host itself needs is made between the runs, and the worker's work,
// which may allocate, is done there too, as on a host's worker thread.
#include "realtime/RealtimeInterposer.h"
#include "lv2/EditorMessages.h"
#include "support/PluginHost.h"
#include "lv2/PluginUris.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace mirel::test {
namespace {

using mirel::realtime::AllocationCount;
using mirel::realtime::CountedSection;

struct Session {
    const char* uri;
    HostSettings settings;
};

void PrintTo(const Session& session, std::ostream* out) { *out << session.uri; }

class RunPath : public testing::TestWithParam<Session> {};

TEST_P(RunPath, NeitherAllocatesNorFrees) {
    LV2World world;
    PluginHost host(world, GetParam().uri, GetParam().settings);
    // Block lengths of every kind: empty, single frames, odd ones, and longer than the maximum.
    constexpr std::array<uint32_t, 8> kRunFrames{0, 1, 17, 512, 1000, 4096, 3, 2048};
    constexpr std::array<const char*, 5> kSymbols{"dryWet", "feedback", "lfoRate", "outputGain", "scatterSpeed"};

    // The editor's messages, forged before any counted section.
    const lv2::LV2Uris uris = lv2::mapUris(&world.urids.mapFeature);
    std::array<std::array<uint64_t, 256>, 5> messages{};
    const std::vector<CurvePoint> curve{{20.0f, 100.0f}, {400.0f, 900.0f}, {9000.0f, 300.0f}};
    std::vector<CurvePoint> longest;
    for (int i = 0; i < kMaxCurvePoints; ++i) longest.push_back({20.0f + 600.0f * float(i), 60.0f * float(i)});
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &world.urids.mapFeature);
    const auto forgeInto = [&](size_t index, auto build) {
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(messages[index].data()), sizeof(messages[index]));
        build();
        return reinterpret_cast<const LV2_Atom*>(messages[index].data());
    };
    const LV2_Atom* editorOn = forgeInto(0, [&] { lv2::forgeEditorSwitch(forge, uris, true); });
    const LV2_Atom* curveSet = forgeInto(1, [&] { lv2::forgeCurveSet(forge, uris, curve); });
    const LV2_Atom* curveGet = forgeInto(2, [&] { lv2::forgeCurveGet(forge, uris); });
    const LV2_Atom* longestSet = forgeInto(3, [&] { lv2::forgeCurveSet(forge, uris, longest); });
    // A curve whose vector claims more than its message holds: refused, and answered.
    auto* malformed = const_cast<LV2_Atom*>(forgeInto(4, [&] { lv2::forgeCurveSet(forge, uris, curve); }));
    reinterpret_cast<LV2_Atom_Object*>(malformed)->atom.size -= sizeof(float);
    host.set("sourceSensitivity", 70.0f); // the classifier publishes snapshots

    // A host's curve text: taken, not JSON, and longer than any taken.
    std::array<std::array<uint64_t, 512>, 3> texts{};
    const auto forgeText = [&](size_t index, const std::string& text) {
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(texts[index].data()), sizeof(texts[index]));
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_object(&forge, &frame, 0, uris.patchSet);
        lv2_atom_forge_key(&forge, uris.patchProperty);
        lv2_atom_forge_urid(&forge, uris.spectralCurve);
        lv2_atom_forge_key(&forge, uris.patchValue);
        lv2_atom_forge_string(&forge, text.c_str(), uint32_t(text.size()));
        lv2_atom_forge_pop(&forge, &frame);
        return reinterpret_cast<const LV2_Atom*>(texts[index].data());
    };
    const LV2_Atom* hostText = forgeText(0, R"([{"freq":30,"delay":10},{"freq":3000,"delay":700}])");
    const LV2_Atom* brokenText = forgeText(1, R"([{"freq":30,)");
    const LV2_Atom* longText = forgeText(2, std::string(3500, ' ') + "[]");
    const auto textAnswers = [&] {
        int answers = 0;
        LV2_ATOM_SEQUENCE_FOREACH(&host.notifyOutput(), event) {
            answers += lv2::readEditorMessage(event->body, uris).kind == lv2::EditorMessage::Kind::curveText;
        }
        return answers;
    };

    AllocationCount total;
    std::string firstAllocatingRun;
    int answeredWithText = 0;
    for (int i = 0; i < 120; ++i) {
        host.set(kSymbols[size_t(i) % kSymbols.size()], float(10 + i % 50));
        host.set("mode", float(i / 40));
        host.set("tempoSync", float(i % 2));
        host.set("enabled", i % 17 == 5 ? 0.0f : 1.0f);
        if (i % 7 == 0) host.sendTempo(90.0f + float(i));
        if (i % 11 == 0) host.sendMidiNoteOn();
        if (i == 60) host.reactivate();
        if (i == 1) host.sendAtom(*editorOn);
        if (i % 9 == 0) host.sendAtom(*curveSet);
        if (i % 13 == 0) host.sendAtom(*curveGet);
        if (i % 10 == 4) host.sendAtom(*longestSet);
        if (i % 8 == 3) host.sendAtom(*malformed);
        if (i % 6 == 2) host.sendAtom(*hostText);
        if (i % 14 == 5) host.sendAtom(*brokenText);
        if (i % 15 == 7) host.sendAtom(*longText);

        CountedSection section;
        host.runAudio(kRunFrames[size_t(i) % kRunFrames.size()]);
        const AllocationCount count = section.stop();
        total += count;
        if (!count.none() && firstAllocatingRun.empty()) firstAllocatingRun = "run " + std::to_string(i);
        answeredWithText += textAnswers();
        host.doWork();
    }
    EXPECT_TRUE(total.none()) << total.allocations << " allocations and " << total.releases
                              << " releases, first in " << firstAllocatingRun;
    EXPECT_GT(answeredWithText, 0) << "gets were answered with text";
}

INSTANTIATE_TEST_SUITE_P(LV2, RunPath,
                         testing::Values(Session{lv2::kStereoPluginUri, {44100.0, 1024, 256}},
                                         Session{lv2::kMonoPluginUri, {48000.0, std::nullopt, std::nullopt}}),
                         [](const auto& info) { return std::string(info.index == 0 ? "StereoMax1024" : "MonoNoOptions"); });

} // namespace
} // namespace mirel::test
