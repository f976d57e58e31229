// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The plug-in's side of the editor's messages, loaded from the bundle through lilv: the curve
// both ways, the answer to a request (also a host's get of every property) and after a restored
// state, a receipt for the editor's curves, an atom buffer a host shares between both ports, and
// the classification snapshots only while an editor listens, at most ten a second. Also a curve
// message of the wrong shape, refused by `run` without reading past its atom. And a host's text
// of the curve, read on the host's worker: taken as a restored state takes it, or refused, the
// curve kept; a get answered with the text too; without the worker, numbers only.
#include "lv2/CurveTextWorker.h"
#include "lv2/EditorMessages.h"
#include "support/PluginHost.h"
#include "lv2/PluginUris.h"

#include <gtest/gtest.h>
#include <lv2/atom/util.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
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
            if (message.kind == EditorMessage::Kind::curveSet && message.curve)
                return std::vector<CurvePoint>(message.curve->used().begin(), message.curve->used().end());
        return std::nullopt;
    }
    static std::optional<std::string> textOf(const std::vector<EditorMessage>& messages) {
        for (const EditorMessage& message : messages)
            if (message.kind == EditorMessage::Kind::curveText) return std::string(message.text);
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

/// A host's patch:Set of the curve's text, as jalv's and Carla's property controls send it.
bool forgeHostText(LV2_Atom_Forge& forge, const lv2::LV2Uris& uris, const std::string& text) {
    LV2_Atom_Forge_Frame frame;
    const bool opened = lv2_atom_forge_object(&forge, &frame, 0, uris.patchSet) != 0;
    lv2_atom_forge_key(&forge, uris.patchProperty);
    lv2_atom_forge_urid(&forge, uris.spectralCurve);
    lv2_atom_forge_key(&forge, uris.patchValue);
    const bool forged = lv2_atom_forge_string(&forge, text.c_str(), uint32_t(text.size())) != 0;
    lv2_atom_forge_pop(&forge, &frame);
    return opened && forged;
}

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

/// A curve message of some shape: the vector's element size and type, its values, and damage
/// done to the forged bytes afterwards.
struct CurveMessageShape {
    const char* name;
    uint32_t childSize = sizeof(float);
    bool floats = true;
    std::vector<float> values;
    void (*damage)(LV2_Atom_Object& message, LV2_Atom_Vector& vector) = nullptr;
};

void PrintTo(const CurveMessageShape& shape, std::ostream* out) { *out << shape.name; }

std::vector<float> pairs(size_t count) {
    std::vector<float> values;
    for (size_t i = 0; i < count; ++i) values.insert(values.end(), {100.0f + float(i), 10.0f * float(i)});
    return values;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

const CurveMessageShape kMalformedCurves[] = {
    {"OddNumberOfValues", sizeof(float), true, {30.0f, 10.0f, 700.0f}},
    {"MoreThan32Points", sizeof(float), true, pairs(33)},
    {"NotANumber", sizeof(float), true, {30.0f, 10.0f, 700.0f, kNaN}},
    {"Infinite", sizeof(float), true, {kInfinity, 10.0f, 700.0f, 20.0f}},
    {"IntegersNotFloats", sizeof(float), false, {30.0f, 10.0f, 700.0f, 20.0f}},
    {"ElementsOfEightBytes", 2 * sizeof(float), true, {30.0f, 10.0f, 700.0f, 20.0f}},
    {"NoPoints", sizeof(float), true, {30.0f, 10.0f}, [](LV2_Atom_Object&, LV2_Atom_Vector& vector) {
         reinterpret_cast<LV2_Atom_Property_Body*>(reinterpret_cast<uint8_t*>(&vector) - sizeof(uint32_t) * 2)->key = 0;
     }},
    {"VectorLongerThanItsObject", sizeof(float), true, {30.0f, 10.0f, 700.0f, 20.0f},
     [](LV2_Atom_Object&, LV2_Atom_Vector& vector) { vector.atom.size += 2 * sizeof(float); }},
    {"ObjectCutShort", sizeof(float), true, {30.0f, 10.0f, 700.0f, 20.0f},
     [](LV2_Atom_Object& message, LV2_Atom_Vector&) { message.atom.size -= 2 * sizeof(float); }},
    {"VectorWithoutBody", sizeof(float), true, {}, [](LV2_Atom_Object& message, LV2_Atom_Vector& vector) {
         message.atom.size -= uint32_t(sizeof(LV2_Atom_Vector_Body));
         vector.atom.size = 0;
     }},
};

class MalformedCurveMessage : public EditorMessages, public testing::WithParamInterface<CurveMessageShape> {};

// The curve stays, and the editor still gets its receipt, so that it sends its next curve.
TEST_P(MalformedCurveMessage, IsRefusedButAnswered) {
    const std::vector<CurvePoint> before = host.savedCurve();
    const CurveMessageShape& shape = GetParam();
    std::array<uint64_t, 512> buffer{};
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &world.urids.mapFeature);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), sizeof(buffer));
    LV2_Atom_Forge_Frame frame;
    ASSERT_TRUE(lv2_atom_forge_object(&forge, &frame, 0, uris.curve));
    lv2_atom_forge_key(&forge, uris.curvePoints);
    // Never empty: the forge copies from its data even for no elements.
    std::vector<uint8_t> elements(std::max<size_t>(1, shape.values.size() * shape.childSize));
    for (size_t i = 0; i < shape.values.size(); ++i)
        std::memcpy(&elements[i * shape.childSize], &shape.values[i], sizeof(float));
    auto* vector = reinterpret_cast<LV2_Atom_Vector*>(lv2_atom_forge_deref(
        &forge, lv2_atom_forge_vector(&forge, shape.childSize, shape.floats ? uris.atomFloat : uris.atomInt,
                                      uint32_t(shape.values.size()), elements.data())));
    lv2_atom_forge_pop(&forge, &frame);
    auto* message = reinterpret_cast<LV2_Atom_Object*>(buffer.data());
    if (shape.damage != nullptr) shape.damage(*message, *vector);
    host.sendAtom(message->atom);

    const std::vector<EditorMessage> answer = run();
    EXPECT_EQ(std::ranges::count(answer, EditorMessage::Kind::curveReceived, &EditorMessage::kind), 1);
    EXPECT_EQ(host.savedCurve(), before);
    EXPECT_FALSE(lv2::readEditorMessage(message->atom, uris).curve);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MalformedCurveMessage, testing::ValuesIn(kMalformedCurves),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest curve there is, on the edge of what is refused, is read whole.
TEST_F(EditorMessages, ACurveOf32PointsIsTakenWhole) {
    std::vector<CurvePoint> longest;
    for (int i = 0; i < kMaxCurvePoints; ++i)
        longest.push_back({20.0f + 600.0f * float(i), 2000.0f - 60.0f * float(i)});
    send([&](LV2_Atom_Forge& f) { return lv2::forgeCurveSet(f, uris, longest); });
    run();
    EXPECT_EQ(host.savedCurve(), longest);
}

// ---- A host's text of the curve ----------------------------------------------------------------

constexpr uint32_t kLongestText = lv2::CurveTextWorker::kTextCapacity;
const std::vector<CurvePoint> kHostCurve{{23.456789f, 1234.5677f}, {311.1f, 0.1f}, {19000.5f, 3.3333333f}};
const std::string kHostCurveText =
    R"([{"freq":23.456789,"delay":1234.5677},{"freq":311.1,"delay":0.1},{"freq":19000.5,"delay":3.3333333}])";

/// The curve's text spread over `length` characters with white space.
std::string paddedTo(size_t length) { return kHostCurveText + std::string(length - kHostCurveText.size(), ' '); }

struct HostText {
    const char* name;
    std::string text;
    bool taken;
};

void PrintTo(const HostText& text, std::ostream* out) { *out << text.name; }

const HostText kHostTexts[] = {
    {"Points", kHostCurveText, true},
    {"AsLongAsTaken", paddedTo(kLongestText), true},
    {"LongerThanTaken", paddedTo(kLongestText + 1), false},
    {"NotJson", R"([{"freq":20,"delay":)", false},
    {"NotAList", R"({"freq":20,"delay":5})", false},
    {"BeyondAFloat", R"([{"freq":1e39,"delay":5},{"freq":100,"delay":5}])", false},
    {"NoPoints", "[]", false},
    {"NoText", "", false},
};

class HostCurveText : public EditorMessages, public testing::WithParamInterface<HostText> {};

// A text taken is the curve an instance restored with that text has: the same saved state and
// output; the editor learns it as a change from outside. A text refused changes nothing.
TEST_P(HostCurveText, IsTakenAsARestoredStateOrRefused) {
    const std::vector<CurvePoint> before = host.savedCurve();
    send([&](LV2_Atom_Forge& f) { return forgeHostText(f, uris, GetParam().text); });
    run(0); // the worker reads the text once the run is over
    const std::vector<EditorMessage> next = run(0);
    if (!GetParam().taken) {
        EXPECT_EQ(host.savedCurve(), before);
        EXPECT_FALSE(curveOf(next));
        return;
    }
    EXPECT_EQ(curveOf(next), kHostCurve) << "the editor learns it";
    PluginHost restored(world, lv2::kStereoPluginUri);
    restored.set("sourceSensitivity", 60.0f);
    restored.restoreCurveText(GetParam().text);
    EXPECT_EQ(host.savedCurveText(), restored.savedCurveText());
    EXPECT_EQ(host.savedCurve(), kHostCurve);
    const Signal input = noise(2, 30000);
    host.reactivate();
    restored.reactivate();
    EXPECT_EQ(host.process(input, 512), restored.process(input, 512));
}

INSTANTIATE_TEST_SUITE_P(Texts, HostCurveText, testing::ValuesIn(kHostTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// A get, bare (every property) or of the curve, is answered with the curve's numbers at once and,
// from the worker, with its text in the next run: the text the state holds.
TEST_F(EditorMessages, AGetIsAnsweredWithTheCurvesTextToo) {
    send([&](LV2_Atom_Forge& f) { return lv2::forgeCurveSet(f, uris, kHostCurve); });
    run();
    const std::array<bool, 2> bare{true, false};
    for (const bool everyProperty : bare) {
        send([&](LV2_Atom_Forge& f) {
            if (!everyProperty) return lv2::forgeCurveGet(f, uris);
            LV2_Atom_Forge_Frame frame;
            const bool forged = lv2_atom_forge_object(&f, &frame, 0, uris.patchGet) != 0;
            lv2_atom_forge_pop(&f, &frame);
            return forged;
        });
        EXPECT_EQ(curveOf(run()), kHostCurve) << everyProperty;
        const std::optional<std::string> text = textOf(run());
        ASSERT_TRUE(text) << everyProperty;
        EXPECT_EQ(*text, host.savedCurveText());
        EXPECT_EQ(curveFromText(*text), kHostCurve);
        EXPECT_FALSE(textOf(run())) << "answered once";
    }
}

// lv2apply offers no worker, nor may other hosts: their text is ignored, a get is answered with
// the numbers alone, and the effect plays.
TEST(EditorMessagesWithoutWorker, TextIsIgnoredAndTheEffectPlays) {
    LV2World world;
    PluginHost host(world, lv2::kStereoPluginUri, HostSettings{44100.0, std::nullopt, std::nullopt, false, false});
    const lv2::LV2Uris uris = lv2::mapUris(&world.urids.mapFeature);
    const std::vector<CurvePoint> before = host.savedCurve();
    std::array<uint64_t, 512> buffer{};
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &world.urids.mapFeature);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), sizeof(buffer));
    ASSERT_TRUE(forgeHostText(forge, uris, kHostCurveText));
    host.sendAtom(*reinterpret_cast<const LV2_Atom*>(buffer.data()));
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), sizeof(buffer));
    ASSERT_TRUE(lv2::forgeCurveGet(forge, uris));
    host.sendAtom(*reinterpret_cast<const LV2_Atom*>(buffer.data()));
    int texts = 0;
    for (int i = 0; i < 3; ++i) {
        host.run(512);
        LV2_ATOM_SEQUENCE_FOREACH(&host.notifyOutput(), event) {
            texts += lv2::readEditorMessage(event->body, uris).kind == EditorMessage::Kind::curveText;
        }
    }
    EXPECT_EQ(texts, 0);
    EXPECT_EQ(host.savedCurve(), before);
    const Signal output = host.process(noise(2, 8192), 512);
    EXPECT_GT(*std::ranges::max_element(output[0]), 0.0f) << "the effect plays";
}

} // namespace
} // namespace mirel::test
