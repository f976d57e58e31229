// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The preset manager: factory presets, saving, loading, deleting, dirty tracking, the stored
// JSON list, several editors sharing the stored list, and stored bytes that do not decode.
#include "support/CurvePrinting.h"
#include "plugin/FactoryCurves.h"
#include "support/FileSizeLimit.h"
#include "plugin/MirelCurveConstants.h"
#include "plugin/PresetManager.h"
#include "support/TemporaryDirectory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

namespace fs = std::filesystem;
using Preset = PresetManager::Preset;
using Field = PresetManager::Field;
using Points = std::vector<CurveControlPoint>;

constexpr std::string_view kKey = PresetManager::kUserPresetsKey;

Points curve(std::initializer_list<CurvePoint> pairs) {
    Points points;
    for (const CurvePoint& pair : pairs) points.push_back(CurveControlPoint::fromKernel(pair));
    return points;
}

std::vector<std::string> namesOf(const std::vector<Preset>& presets) {
    std::vector<std::string> names;
    for (const Preset& preset : presets) names.push_back(preset.name);
    return names;
}

class PresetManagerTest : public testing::Test {
protected:
    TemporaryDirectory directory;
    PreferenceStore store{directory.path()};

    std::vector<Preset> stored() const {
        const std::optional<std::string> bytes = store.read(kKey);
        if (!bytes) return {};
        const auto presets = decodePresets(*bytes);
        if (!presets) ADD_FAILURE() << "stored bytes do not decode: " << *bytes;
        return presets.value_or(std::vector<Preset>{});
    }

    std::vector<fs::path> backups() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(directory.path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("LyssUserPresets.unreadable-")) found.push_back(entry.path());
        }
        return found;
    }
};

// --- Factory presets and the JSON form -----------------------------------------------------

TEST(FactoryPresetsTest, AreTheFourBuiltInCurvesMadeOnce) {
    const std::vector<Preset>& presets = PresetManager::factoryPresets();
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_EQ(presets[0].points, MirelCurveConstants::defaultPoints()); // identifiers included
    std::set<UUID> ids;
    for (size_t number = 0; number < presets.size(); ++number) {
        EXPECT_EQ(presets[number].name, kFactoryPresetNames[number]);
        EXPECT_TRUE(presets[number].isFactory);
        ASSERT_EQ(presets[number].points.size(), factoryCurves()[number].size());
        for (size_t i = 0; i < presets[number].points.size(); ++i) {
            EXPECT_EQ(presets[number].points[i].toKernel(), factoryCurves()[number][i]);
            ids.insert(presets[number].points[i].id);
        }
        ids.insert(presets[number].id);
    }
    EXPECT_EQ(ids.size(), 4u + 5 + 5 + 6 + 6);
    EXPECT_EQ(PresetManager::factoryPresets(), presets);
}

TEST(PresetJsonTest, IsWrittenWithMembersInOrderAndReadBack) {
    const Preset preset{*UUID::parse("01234567-89AB-CDEF-0123-456789ABCDEF"), "Wash \xc3\xa9",
                        {{*UUID::parse("FEDCBA98-7654-3210-FEDC-BA9876543210"), 440.5f, 12.25f}}, false};
    const std::optional<std::string> text = encodePresets(std::vector{preset});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"([{"id":"01234567-89AB-CDEF-0123-456789ABCDEF","name":"Wash )"
                     "\xc3\xa9"
                     R"(","points":[{"id":"FEDCBA98-7654-3210-FEDC-BA9876543210","freq":440.5,"delay":12.25}],)"
                     R"("isFactory":false}])");
    EXPECT_EQ(decodePresets(*text), std::vector{preset});
}

class PresetListDecodingError : public testing::TestWithParam<const char*> {};

TEST_P(PresetListDecodingError, FailsTheWholeList) {
    EXPECT_EQ(decodePresets(GetParam()), std::nullopt);
}

#define MIREL_ID "\"01234567-89ab-cdef-0123-456789abcdef\""
#define MIREL_POINT "{\"id\":" MIREL_ID ",\"freq\":20,\"delay\":200}"
INSTANTIATE_TEST_SUITE_P(Documents, PresetListDecodingError, testing::Values(
    "", "not json", "{}", "[1]",
    "[{\"id\":" MIREL_ID ",\"name\":\"A\",\"points\":[]}]",                                  // no isFactory
    "[{\"name\":\"A\",\"points\":[],\"isFactory\":false}]",                                  // no id
    "[{\"id\":" MIREL_ID ",\"points\":[],\"isFactory\":false}]",                             // no name
    "[{\"id\":" MIREL_ID ",\"name\":\"A\",\"isFactory\":false}]",                            // no points
    "[{\"id\":" MIREL_ID ",\"name\":\"A\",\"points\":[],\"isFactory\":\"false\"}]",
    "[{\"id\":" MIREL_ID ",\"name\":7,\"points\":[],\"isFactory\":false}]",
    "[{\"id\":" MIREL_ID ",\"name\":\"A\",\"points\":{},\"isFactory\":false}]",
    "[{\"id\":\"nope\",\"name\":\"A\",\"points\":[],\"isFactory\":false}]",
    "[{\"id\":" MIREL_ID ",\"name\":\"A\",\"points\":[" MIREL_POINT ",{\"id\":" MIREL_ID ",\"freq\":20}],"
    "\"isFactory\":false}]",
    "[{\"id\":" MIREL_ID ",\"name\":\"A\",\"points\":[],\"isFactory\":false}, 5]",
    "[{\"id\":" MIREL_ID ",\"name\":\"A\",\"points\":[{\"id\":" MIREL_ID ",\"freq\":20,\"delay\":1e39}],"
    "\"isFactory\":false}]",                                                                 // not a float
    "[{\"id\":" MIREL_ID ",\"name\":\"A\",\"points\":[{\"id\":" MIREL_ID ",\"freq\":1e308,\"delay\":2}],"
    "\"isFactory\":false}]",
    "[{\"id\":" MIREL_ID ",\"name\":\"A\",\"points\":[{\"id\":" MIREL_ID ",\"freq\":1e400,\"delay\":2}],"
    "\"isFactory\":false}]"));                                                              // not a double

TEST(PresetJsonTest, ReadsLowerCaseIdentifiers) {
    const auto presets =
        decodePresets("[{\"isFactory\":false,\"points\":[" MIREL_POINT "],\"name\":\"A\",\"id\":" MIREL_ID "}]");
    ASSERT_TRUE(presets);
    ASSERT_EQ(presets->size(), 1u);
    EXPECT_EQ((*presets)[0].id.string(), "01234567-89AB-CDEF-0123-456789ABCDEF");
    EXPECT_EQ((*presets)[0].points[0].id, (*presets)[0].id);
}

TEST(PresetJsonTest, CannotWriteNonFinitePointsOrNamesThatAreNotUtf8) {
    const Preset nan{UUID::random(), "A", curve({{std::numeric_limits<float>::quiet_NaN(), 1}}), false};
    const Preset badName{UUID::random(), "\xff\xfe", curve({{20, 1}}), false};
    EXPECT_FALSE(encodePresets(std::vector{nan}));
    EXPECT_FALSE(encodePresets(std::vector{badName}));
}

// --- One editor ----------------------------------------------------------------------------

TEST_F(PresetManagerTest, StartsAtInitWithNoUserPresetsAndWritesNothing) {
    const PresetManager manager(store);
    EXPECT_EQ(manager.currentPresetName(), "Init");
    EXPECT_FALSE(manager.isDirty());
    EXPECT_EQ(manager.snapshotPoints(), MirelCurveConstants::defaultPoints());
    EXPECT_TRUE(manager.userPresets().empty());
    EXPECT_FALSE(fs::exists(directory.path() / kKey));
}

TEST_F(PresetManagerTest, SavingUnderANewNameStoresAOneElementArray) {
    PresetManager manager(store);
    const Points points = curve({{30, 100}, {3000, 900}});
    manager.savePreset("Wash", points);
    ASSERT_EQ(manager.userPresets().size(), 1u);
    const Preset& saved = manager.userPresets()[0];
    EXPECT_EQ(saved.name, "Wash");
    EXPECT_EQ(saved.points, points); // the given identifiers too
    EXPECT_FALSE(saved.isFactory);
    EXPECT_EQ(stored(), manager.userPresets());
    EXPECT_EQ(manager.currentPresetName(), "Wash");
    EXPECT_EQ(manager.snapshotPoints(), points);
    EXPECT_FALSE(manager.isDirty());
    EXPECT_EQ(PresetManager(store).userPresets(), manager.userPresets()) << "a new editor reads them back";

    // Saving a stored preset's own points under another name (the list is replaced meanwhile).
    manager.savePreset("Copy", manager.userPresets()[0].points);
    EXPECT_EQ(manager.userPresets()[1].points, points);
    EXPECT_EQ(manager.snapshotPoints(), points);
}

TEST_F(PresetManagerTest, FactoryNamesGetTheUserSuffixOnceAndExistingNamesAreReplaced) {
    PresetManager manager(store);
    manager.savePreset("Init", curve({{20, 1}}));
    EXPECT_EQ(manager.currentPresetName(), "Init (User)");
    const UUID initId = manager.userPresets()[0].id;
    manager.savePreset("Shimmer", curve({{20, 2}}));

    const Points replacement = curve({{40, 3}, {80, 4}});
    manager.savePreset("Init", replacement);
    EXPECT_EQ(manager.userPresets()[0].id, initId);
    EXPECT_EQ(manager.userPresets()[0].points, replacement);

    manager.savePreset("init", curve({{20, 5}}));
    const Points again = curve({{20, 6}});
    manager.savePreset("Init (User)", again); // not a factory name: replaces, no second suffix

    EXPECT_EQ(namesOf(manager.userPresets()), (std::vector<std::string>{"Init (User)", "Shimmer", "init"}));
    EXPECT_EQ(manager.userPresets()[0].id, initId);
    EXPECT_EQ(manager.userPresets()[0].points, again);
    EXPECT_EQ(stored(), manager.userPresets());
}

TEST_F(PresetManagerTest, LoadingCopiesThePointsUnderFreshIdentifiers) {
    PresetManager manager(store);
    const Preset& wash = PresetManager::factoryPresets()[1];
    Points editorCurve = curve({{50, 50}});
    manager.updateDirtyState(editorCurve);
    ASSERT_TRUE(manager.isDirty());

    manager.loadPreset(wash, editorCurve);

    ASSERT_EQ(editorCurve.size(), wash.points.size());
    for (size_t i = 0; i < editorCurve.size(); ++i) {
        EXPECT_NE(editorCurve[i].id, wash.points[i].id);
        EXPECT_EQ(editorCurve[i].toKernel(), wash.points[i].toKernel());
    }
    EXPECT_EQ(manager.snapshotPoints(), editorCurve);
    EXPECT_EQ(manager.currentPresetName(), "Shimmer Wash");
    EXPECT_FALSE(manager.isDirty());
    EXPECT_EQ(PresetManager::factoryPresets()[1].points, wash.points);
}

struct DirtyCase {
    const char* name;
    void (*edit)(Points&);
    bool dirty;
};

void PrintTo(const DirtyCase& value, std::ostream* out) { *out << value.name; }

class DirtyTracking : public testing::TestWithParam<DirtyCase> {};

TEST_P(DirtyTracking, ComparesWithTheSnapshotWithinOneHundredth) {
    TemporaryDirectory directory;
    PresetManager manager{PreferenceStore(directory.path())};
    Points points = manager.snapshotPoints();
    GetParam().edit(points);
    manager.updateDirtyState(points);
    EXPECT_EQ(manager.isDirty(), GetParam().dirty);
}

INSTANTIATE_TEST_SUITE_P(Edits, DirtyTracking, testing::Values(
    DirtyCase{"unchanged", [](Points&) {}, false},
    DirtyCase{"new identifiers", [](Points& p) { for (auto& point : p) point.id = UUID::random(); }, false},
    DirtyCase{"frequency by 0.005 Hz", [](Points& p) { p[1].freq += 0.005f; }, false},
    DirtyCase{"frequency by 0.02 Hz", [](Points& p) { p[1].freq += 0.02f; }, true},
    DirtyCase{"delay by 0.02 ms", [](Points& p) { p[2].delay -= 0.02f; }, true},
    DirtyCase{"point added", [](Points& p) { p.push_back(CurveControlPoint::make(100, 100)); }, true},
    DirtyCase{"point removed", [](Points& p) { p.pop_back(); }, true},
    DirtyCase{"same points reordered", [](Points& p) { std::swap(p[0], p[1]); }, true},
    DirtyCase{"frequency not a number", [](Points& p) { p[0].freq = std::nanf(""); }, false}));

TEST_F(PresetManagerTest, DirtyClearsWhenTheCurveReturnsToTheSnapshot) {
    PresetManager manager(store);
    Points points = manager.snapshotPoints();
    points[1].freq += 0.02f;
    manager.updateDirtyState(points);
    EXPECT_TRUE(manager.isDirty());
    points[1].freq -= 0.02f;
    manager.updateDirtyState(points);
    EXPECT_FALSE(manager.isDirty());
    points.push_back(CurveControlPoint::make(100, 100));
    manager.updateDirtyState(points);
    EXPECT_TRUE(manager.isDirty());
    points.pop_back();
    manager.updateDirtyState(points);
    EXPECT_FALSE(manager.isDirty());
}

TEST_F(PresetManagerTest, DeletingRemovesByIdentifierAndKeepsTheCurrentName) {
    PresetManager manager(store);
    for (const char* name : {"A", "B", "C"}) manager.savePreset(name, curve({{20, 1}}));
    manager.deletePreset(PresetManager::factoryPresets()[0]); // removes nothing
    EXPECT_EQ(namesOf(stored()), (std::vector<std::string>{"A", "B", "C"}));

    const Preset current = manager.userPresets()[2];
    manager.deletePreset(manager.userPresets()[1]);
    manager.deletePreset(current);
    EXPECT_EQ(namesOf(manager.userPresets()), std::vector<std::string>{"A"});
    EXPECT_EQ(stored(), manager.userPresets());
    EXPECT_EQ(manager.currentPresetName(), "C");
    EXPECT_EQ(manager.snapshotPoints(), current.points);
    EXPECT_FALSE(manager.isDirty());
}

TEST_F(PresetManagerTest, NotifiesObserversOnlyOfRealChanges) {
    PresetManager manager(store);
    std::vector<Field> told;
    const auto token = manager.addObserver([&](Field field) { told.push_back(field); });

    manager.updateDirtyState(manager.snapshotPoints());
    EXPECT_TRUE(told.empty());
    Points moved = manager.snapshotPoints();
    moved[0].delay += 1;
    manager.updateDirtyState(moved);
    manager.updateDirtyState(moved);
    EXPECT_EQ(told, std::vector{Field::isDirty});

    told.clear();
    manager.savePreset("A", moved);
    EXPECT_EQ(told, (std::vector{Field::userPresets, Field::currentPresetName, Field::snapshotPoints, Field::isDirty}));

    told.clear();
    manager.savePreset("A", moved); // same name, points and state: only the list is assigned again
    manager.deletePreset(PresetManager::factoryPresets()[0]);
    EXPECT_EQ(told, (std::vector{Field::userPresets, Field::userPresets}));

    told.clear();
    manager.removeObserver(token);
    manager.updateDirtyState({});
    EXPECT_TRUE(told.empty());
}

// --- Stored data that does not decode, and failures of the store ---------------------------

TEST_F(PresetManagerTest, UndecodableStoredBytesAreKeptInABackupBeforeTheNextSave) {
    const std::string old = "[{\"id\":" MIREL_ID ",\"name\":\"From a newer version\",\"points\":[]}]";
    store.write(kKey, old);
    PresetManager manager(store);
    EXPECT_TRUE(manager.userPresets().empty());
    EXPECT_EQ(store.read(kKey), old) << "loading writes nothing";
    EXPECT_TRUE(backups().empty());

    manager.savePreset("New", curve({{20, 1}}));

    EXPECT_EQ(namesOf(stored()), std::vector<std::string>{"New"});
    EXPECT_EQ(stored(), manager.userPresets());
    const std::vector<fs::path> kept = backups();
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);

    manager.savePreset("Newer", curve({{20, 2}}));
    EXPECT_EQ(backups().size(), 1u) << "decodable bytes are not backed up";
}

TEST_F(PresetManagerTest, APointThatCannotBeEncodedIsShownButNotStored) {
    PresetManager manager(store);
    manager.savePreset("Kept", curve({{20, 1}}));
    const std::optional<std::string> before = store.read(kKey);

    manager.savePreset("Broken", curve({{20, std::numeric_limits<float>::infinity()}}));
    manager.savePreset("After", curve({{20, 2}}));
    EXPECT_EQ(namesOf(manager.userPresets()), (std::vector<std::string>{"Kept", "Broken", "After"}));
    EXPECT_EQ(store.read(kKey), before);

    // Once the list can be encoded again, everything shown is stored.
    manager.deletePreset(manager.userPresets()[1]);
    EXPECT_EQ(namesOf(stored()), (std::vector<std::string>{"Kept", "After"}));
    EXPECT_EQ(stored(), manager.userPresets());
}

TEST_F(PresetManagerTest, AStoreThatFailsKeepsTheChangeForTheNextSave) {
    const fs::path blocked = directory.path() / "blocked";
    std::ofstream(blocked) << "a file where the store's directory should be";
    PresetManager manager{PreferenceStore(blocked)};
    manager.savePreset("First", curve({{20, 1}}));
    EXPECT_EQ(namesOf(manager.userPresets()), std::vector<std::string>{"First"});
    EXPECT_EQ(manager.currentPresetName(), "First");

    fs::remove(blocked);
    manager.savePreset("Second", curve({{20, 2}}));
    const auto storedNow = decodePresets(PreferenceStore(blocked).read(kKey).value_or(""));
    ASSERT_TRUE(storedNow);
    EXPECT_EQ(*storedNow, manager.userPresets());
    EXPECT_EQ(namesOf(*storedNow), (std::vector<std::string>{"First", "Second"}));
}

// --- Several editors -----------------------------------------------------------------------

TEST_F(PresetManagerTest, SavesFromTwoEditorsBothSurvive) {
    PresetManager first(store);
    PresetManager second(store);
    first.savePreset("From first", curve({{20, 1}}));
    second.savePreset("From second", curve({{20, 2}}));
    EXPECT_EQ(namesOf(stored()), (std::vector<std::string>{"From first", "From second"}));
    EXPECT_EQ(second.userPresets(), stored());

    // The second editor never saw "From first" in its own list, yet replaces it by name.
    const Points replacement = curve({{20, 3}});
    const UUID firstId = stored()[0].id;
    second.savePreset("From first", replacement);
    first.savePreset("Third", curve({{20, 4}}));
    const std::vector<Preset> all = stored();
    EXPECT_EQ(namesOf(all), (std::vector<std::string>{"From first", "From second", "Third"}));
    EXPECT_EQ(all[0].id, firstId);
    EXPECT_EQ(all[0].points, replacement);
    EXPECT_EQ(first.userPresets(), all);
}

TEST_F(PresetManagerTest, ADeleteInOneEditorKeepsTheOthersPresets) {
    PresetManager first(store);
    PresetManager second(store);
    first.savePreset("Mine", curve({{20, 1}}));
    second.savePreset("Theirs", curve({{20, 2}}));
    first.deletePreset(first.userPresets()[0]);
    EXPECT_EQ(namesOf(stored()), std::vector<std::string>{"Theirs"});
    EXPECT_EQ(first.userPresets(), stored());
}

TEST_F(PresetManagerTest, ReloadingTakesTheOtherEditorsChangesAndKeepsSavesNotYetStored) {
    const fs::path blocked = directory.path() / "blocked";
    std::ofstream(blocked) << "a file where the store's directory should be";
    PresetManager first{PreferenceStore(blocked)};
    first.savePreset("Not stored yet", curve({{20, 1}}));
    fs::remove(blocked);
    PresetManager second{PreferenceStore(blocked)};
    second.savePreset("Gone", curve({{20, 2}}));
    second.savePreset("Kept", curve({{20, 3}}));
    second.deletePreset(second.userPresets()[0]);

    first.reloadUserPresets();
    EXPECT_EQ(namesOf(first.userPresets()), (std::vector<std::string>{"Kept", "Not stored yet"}));
}

TEST_F(PresetManagerTest, SavesFromTwoProcessesAtOnceAllSurvive) {
    constexpr int kSavesPerProcess = 25;
    std::vector<pid_t> children;
    for (const char* prefix : {"left", "right"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PresetManager manager(store);
            for (int i = 0; i < kSavesPerProcess; ++i) manager.savePreset(prefix + std::to_string(i), curve({{20, 1}}));
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(PresetManager(store).userPresets().size(), 2u * kSavesPerProcess);
}

using PresetManagerDeathTest = PresetManagerTest;

TEST_F(PresetManagerDeathTest, ACrashDuringASaveLeavesTheStoredPresets) {
    PresetManager(store).savePreset("Kept", curve({{20, 1}}));
    const std::vector<Preset> before = stored();
    const auto crashingSave = [&] {
        crashOnWritesBeyond(64);
        PresetManager(store).savePreset("Lost", curve({{20, 2}, {200, 3}, {2000, 4}}));
        std::exit(0);
    };
    EXPECT_EXIT(crashingSave(), testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(PresetManager(store).userPresets(), before);
}

} // namespace
} // namespace mirel::test
