// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The plug-in's side of the editor's messages, loaded from the bundle through lilv: the curve
// both ways, the answer to a request (also a host's get of every property) and after a restored
// state, a receipt for the editor's curves, an atom buffer a host shares between both ports, and
// the classification snapshots only while an editor listens, at most ten a second. Also the
// curve's text as the messages carry it, against the state's own reading of it.
#include "CurveJson.h"
#include "CurveMessageText.h"
#include "EditorMessages.h"
#include "PluginHost.h"
#include "PluginUris.h"

#include <gtest/gtest.h>
#include <lv2/atom/util.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

using lv2::EditorMessage;

class EditorMessages : public ::testing::Test {
protected:
    EditorMessages() { set("sourceSensitivity", 60.0f); }

    void set(const char* symbol, float value) { host.set(symbol, value); }

    /// Forges one message with `build` and queues it for the next run.
    template <typename Build>
    void send(Build build) {
        std::array<uint64_t, 512> buffer{};
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &world.urids.mapFeature);
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), sizeof(buffer));
        ASSERT_TRUE(build(forge));
        host.sendAtom(*reinterpret_cast<const LV2_Atom*>(buffer.data()));
    }

    /// The messages of one run of `frames` frames.
    std::vector<EditorMessage> run(uint32_t frames = 512) {
        host.run(frames);
        std::vector<EditorMessage> messages;
        LV2_ATOM_SEQUENCE_FOREACH(&host.notifyOutput(), event) {
            const EditorMessage message = lv2::readEditorMessage(event->body, uris);
            if (message.kind != EditorMessage::Kind::other) messages.push_back(message);
        }
        return messages;
    }
    static std::optional<std::vector<CurvePoint>> curveOf(const std::vector<EditorMessage>& messages) {
        for (const EditorMessage& message : messages)
            if (message.kind == EditorMessage::Kind::curveSet) {
                const auto curve = lv2::readCurveText(message.curveText);
                if (curve) return std::vector<CurvePoint>(curve->used().begin(), curve->used().end());
            }
        return std::nullopt;
    }
    static int snapshotsIn(const std::vector<EditorMessage>& messages) {
        int count = 0;
        for (const EditorMessage& message : messages)
            if (message.kind == EditorMessage::Kind::snapshot && message.ratings.size() == 1025) ++count;
        return count;
    }

    LV2World world;
    PluginHost host{world, lv2::kStereoPluginUri};
    lv2::LV2Uris uris = lv2::mapUris(&world.urids.mapFeature);
};

TEST_F(EditorMessages, TheCurveGoesOutWhenAnEditorOrHostAsksAndAfterARestoredStateOnly) {
    EXPECT_FALSE(curveOf(run())) << "nothing unasked";
    send([&](LV2_Atom_Forge& f) { return lv2::forgeEditorSwitch(f, uris, true); });
    const auto answered = curveOf(run());
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answered, host.savedCurve());
    EXPECT_FALSE(curveOf(run())) << "answered once";

    const std::vector<CurvePoint> drawn{{30.0f, 10.0f}, {700.0f, 1234.5f}, {15000.0f, 3.25f}};
    send([&](LV2_Atom_Forge& f) { return lv2::forgeCurveSet(f, uris, drawn); });
    EXPECT_FALSE(curveOf(run())) << "the editor's own curve is not echoed";
    EXPECT_EQ(host.savedCurve(), drawn);

    LilvState* earlier = host.saveState();
    send([&](LV2_Atom_Forge& f) { return lv2::forgeCurveSet(f, uris, std::vector<CurvePoint>{{50.0f, 5.0f}, {500.0f, 50.0f}}); });
    run();
    host.restoreState(earlier);
    lilv_state_free(earlier);
    EXPECT_EQ(curveOf(run()), drawn) << "a restored curve is told to the editor";

    send([&](LV2_Atom_Forge& f) { return lv2::forgeCurveGet(f, uris); });
    EXPECT_EQ(curveOf(run()), drawn);
    send([&](LV2_Atom_Forge& f) { // a host's get of every property, as jalv, Ardour and Qtractor send
        LV2_Atom_Forge_Frame frame;
        const bool forged = lv2_atom_forge_object(&f, &frame, 0, uris.patchGet) != 0;
        lv2_atom_forge_pop(&f, &frame);
        return forged;
    });
    EXPECT_EQ(curveOf(run()), drawn) << "a get of every property";
}

TEST_F(EditorMessages, EachRunsCurvesFromTheEditorGetOneReceipt) {
    const auto receiptsIn = [](const std::vector<EditorMessage>& messages) {
        return std::ranges::count(messages, EditorMessage::Kind::curveReceived, &EditorMessage::kind);
    };
    EXPECT_EQ(receiptsIn(run()), 0);
    const std::vector<CurvePoint> first{{30.0f, 10.0f}, {700.0f, 1234.5f}};
    const std::vector<CurvePoint> second{{40.0f, 20.0f}, {800.0f, 100.0f}};
    send([&](LV2_Atom_Forge& f) { return lv2::forgeCurveSet(f, uris, first); });
    send([&](LV2_Atom_Forge& f) { return lv2::forgeCurveSet(f, uris, second); });
    EXPECT_EQ(receiptsIn(run()), 1);
    EXPECT_EQ(host.savedCurve(), second);
    EXPECT_EQ(receiptsIn(run()), 0);
}

// Some hosts hand the atom input and the notify output one buffer.
TEST(EditorMessagesInOtherHosts, AnAtomBufferSharedWithTheNotifyOutputLosesNoMessage) {
    LV2World world;
    const lv2::LV2Uris uris = lv2::mapUris(&world.urids.mapFeature);
    HostSettings sharing;
    sharing.sharedAtomBuffer = true;
    PluginHost host(world, lv2::kStereoPluginUri, sharing);
    std::array<uint64_t, 512> buffer{};
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &world.urids.mapFeature);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), sizeof(buffer));
    const std::vector<CurvePoint> drawn{{30.0f, 10.0f}, {700.0f, 1234.5f}};
    ASSERT_TRUE(lv2::forgeCurveSet(forge, uris, drawn));
    host.sendAtom(*reinterpret_cast<const LV2_Atom*>(buffer.data()));
    host.run(512);
    EXPECT_EQ(host.savedCurve(), drawn) << "the editor's curve was read before the output was written";
}

TEST_F(EditorMessages, SnapshotsFlowOnlyWhileAnEditorListensAtMostTenASecond) {
    constexpr int kRunsPerSecond = 44100 / 441;
    const auto snapshotsInOneSecond = [&] {
        int count = 0;
        for (int i = 0; i < kRunsPerSecond; ++i) count += snapshotsIn(run(441));
        return count;
    };
    EXPECT_EQ(snapshotsInOneSecond(), 0) << "no editor";
    send([&](LV2_Atom_Forge& f) { return lv2::forgeEditorSwitch(f, uris, true); });
    const int listening = snapshotsInOneSecond();
    EXPECT_GE(listening, 8);
    EXPECT_LE(listening, 10);
    send([&](LV2_Atom_Forge& f) { return lv2::forgeEditorSwitch(f, uris, false); });
    EXPECT_EQ(snapshotsInOneSecond(), 0) << "the editor left";
}

TEST(CurveMessageText, ReadsBackExactlyWhatItWritesAndWhatTheStateWrites) {
    const std::vector<CurvePoint> curve{{20.0f, 200.0f}, {123.456f, 0.1f}, {19999.99f, 1999.999f}};
    std::array<char, 512> text{};
    const auto length = lv2::writeCurveText(curve, text.data(), text.size());
    ASSERT_TRUE(length);
    const auto back = lv2::readCurveText({text.data(), *length});
    ASSERT_TRUE(back);
    EXPECT_EQ(std::vector<CurvePoint>(back->used().begin(), back->used().end()), curve);
    // The state's writer (keys in another order, doubles) reads the same.
    const auto parsed = lv2::propertyListFromJson(std::string(text.data(), *length));
    ASSERT_TRUE(parsed);
    const std::string stateText = lv2::propertyListToJson(*parsed);
    const auto fromState = lv2::readCurveText(stateText);
    ASSERT_TRUE(fromState) << stateText;
    EXPECT_EQ(std::vector<CurvePoint>(fromState->used().begin(), fromState->used().end()), curve);

    EXPECT_FALSE(lv2::writeCurveText(curve, text.data(), 20)) << "too small a buffer";
    for (const char* bad : {"", "[", "{}", "[{\"freq\":1}]", "[{\"freq\":\"a\",\"delay\":1}]", "[1,2]",
                            "[{\"freq\":1,\"delay\":2}] x", "[{\"fr\\\"eq\":1,\"delay\":2}]"})
        EXPECT_FALSE(lv2::readCurveText(bad)) << bad;
    EXPECT_EQ(lv2::readCurveText("[ ]")->count, 0);
}

} // namespace
} // namespace mirel::test
