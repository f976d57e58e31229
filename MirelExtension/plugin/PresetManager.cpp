// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "plugin/PresetManager.h"

#include "plugin/BoundedJson.h"
#include "plugin/CurveCodec.h"
#include "plugin/FactoryCurves.h"
#include "plugin/MirelCurveConstants.h"
#include "plugin/SortedCurve.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>

namespace mirel {

namespace {
using Preset = PresetManager::Preset;

constexpr std::string_view kUserSuffix = " (User)";
/// Label of the backup kept of stored bytes that do not decode, before they are replaced.
constexpr std::string_view kBackupLabel = "unreadable";

bool isFactoryName(const std::string& name) {
    const auto& factory = PresetManager::factoryPresets();
    return std::ranges::any_of(factory, [&](const Preset& preset) { return preset.name == name; });
}

bool differsFrom(const CurveControlPoint& a, const CurveControlPoint& b) {
    // A NaN difference compares false, so it does not count as a change.
    return std::abs(a.freq - b.freq) > 0.01f || std::abs(a.delay - b.delay) > 0.01f;
}

/// The same curve, whatever order the two lists keep their points in: equally many points, and
/// in ascending frequency each pair within the tolerance of `differsFrom`.
bool isSameCurve(std::span<const CurveControlPoint> a, std::span<const CurveControlPoint> b) {
    if (a.size() != b.size()) return false;
    const auto sortedA = sortedByFrequency({a.begin(), a.end()});
    const auto sortedB = sortedByFrequency({b.begin(), b.end()});
    return std::ranges::equal(sortedA, sortedB, [](const auto& x, const auto& y) { return !differsFrom(x, y); });
}

std::vector<CurveControlPoint> withFreshIdentifiers(std::span<const CurveControlPoint> points) {
    std::vector<CurveControlPoint> copy;
    copy.reserve(points.size());
    for (const CurveControlPoint& point : points) copy.push_back(CurveControlPoint::make(point.freq, point.delay));
    return copy;
}

/// "Init" shares the default points, identifiers included; the others get fresh identifiers.
Preset makeFactoryPreset(size_t number) {
    std::vector<CurveControlPoint> points;
    if (number == 0) {
        points = MirelCurveConstants::defaultPoints();
    } else {
        for (const CurvePoint& point : factoryCurves()[number]) points.push_back(CurveControlPoint::fromKernel(point));
    }
    return {UUID::random(), std::string(kFactoryPresetNames[number]), std::move(points), true};
}

void logStoreFailure(const std::exception& error) {
    std::clog << "Mirel: the user presets could not be stored: " << error.what() << '\n';
}

/// The points of a preset, under the preset rules.
std::optional<std::vector<CurveControlPoint>> pointsFromJson(const Json& json) {
    try {
        return readCurve(json, kPresetCurveRules);
    } catch (const CurveShapeError&) {
        return std::nullopt;
    }
}

const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() ? &*found : nullptr;
}
} // namespace

// --- JSON form -----------------------------------------------------------------------------

std::optional<Json> toJson(const Preset& preset) {
    std::optional<Json> points = curveToJson(preset.points);
    if (!points) return std::nullopt;
    Json json = Json::object();
    json["id"] = preset.id.string();
    json["name"] = preset.name;
    json["points"] = std::move(*points);
    json["isFactory"] = preset.isFactory;
    return json;
}

std::optional<Preset> presetFromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const Json* id = member(json, "id");
    const Json* name = member(json, "name");
    const Json* points = member(json, "points");
    const Json* isFactory = member(json, "isFactory");
    if (!id || !id->is_string() || !name || !name->is_string() || !points || !isFactory ||
        !isFactory->is_boolean()) {
        return std::nullopt;
    }
    std::optional<UUID> parsedId = UUID::parse(id->get_ref<const std::string&>());
    std::optional<std::vector<CurveControlPoint>> parsedPoints = pointsFromJson(*points);
    if (!parsedId || !parsedPoints) return std::nullopt;
    return Preset{*parsedId, name->get<std::string>(), std::move(*parsedPoints), isFactory->get<bool>()};
}

std::optional<std::string> encodePresets(std::span<const Preset> presets) {
    Json array = Json::array();
    for (const Preset& preset : presets) {
        std::optional<Json> encoded = toJson(preset);
        if (!encoded) return std::nullopt;
        array.push_back(std::move(*encoded));
    }
    try {
        return array.dump();
    } catch (const Json::type_error&) { // a name that is not valid UTF-8
        return std::nullopt;
    }
}

std::optional<std::vector<Preset>> decodePresets(std::string_view text) {
    const std::optional<Json> array = tryParseBoundedJson<Json>(text);
    if (!array || !array->is_array()) return std::nullopt;
    std::vector<Preset> presets;
    for (const Json& element : *array) {
        std::optional<Preset> preset = presetFromJson(element);
        if (!preset) return std::nullopt;
        presets.push_back(std::move(*preset));
    }
    return presets;
}

// --- The manager ---------------------------------------------------------------------------

PresetManager::PresetManager() : PresetManager(PreferenceStore::user()) {}

PresetManager::PresetManager(PreferenceStore store)
    : mStore(std::move(store)),
      mCurrentPresetName(kFactoryPresetNames[0]),
      mSnapshotPoints(MirelCurveConstants::defaultPoints()) {
    // Loading never writes: bytes that do not decode stay stored until a save or delete.
    try {
        mUserPresets = std::move(readStored().presets);
    } catch (const std::exception& error) {
        logStoreFailure(error);
    }
}

const std::vector<Preset>& PresetManager::factoryPresets() {
    static const std::vector<Preset> presets = [] {
        std::vector<Preset> made;
        for (size_t number = 0; number < kFactoryPresetNames.size(); ++number) {
            made.push_back(makeFactoryPreset(number));
        }
        return made;
    }();
    return presets;
}

PresetManager::ObserverToken PresetManager::addObserver(Observer observer) {
    const ObserverToken token = mNextToken++;
    mObservers.emplace_back(token, std::move(observer));
    return token;
}

void PresetManager::removeObserver(ObserverToken token) {
    std::erase_if(mObservers, [token](const auto& entry) { return entry.first == token; });
}

void PresetManager::loadPreset(const Preset& preset, std::vector<CurveControlPoint>& curve) {
    std::vector<CurveControlPoint> points = withFreshIdentifiers(preset.points);
    curve = points;
    setCurrentPresetName(preset.name);
    setSnapshotPoints(std::move(points));
    setIsDirty(false);
}

// `points` is a copy: the caller may pass the points of one of our own presets, which the new
// list replaces.
void PresetManager::savePreset(const std::string& name, std::vector<CurveControlPoint> points) {
    const std::string finalName = isFactoryName(name) ? name + std::string(kUserSuffix) : name;
    applyAndStore([finalName, points, newId = UUID::random()](std::vector<Preset>& presets) {
        const auto found = std::ranges::find(presets, finalName, &Preset::name);
        if (found != presets.end()) {
            found->points = points;
        } else {
            presets.push_back({newId, finalName, points, false});
        }
    });
    setCurrentPresetName(finalName);
    setSnapshotPoints(std::move(points));
    setIsDirty(false);
}

void PresetManager::deletePreset(const Preset& preset) {
    applyAndStore([id = preset.id](std::vector<Preset>& presets) {
        std::erase_if(presets, [&](const Preset& stored) { return stored.id == id; });
    });
}

void PresetManager::updateDirtyState(std::span<const CurveControlPoint> points) {
    const bool changed = points.size() != mSnapshotPoints.size() ||
                         !std::ranges::equal(points, mSnapshotPoints, [](const auto& a, const auto& b) {
                             return !differsFrom(a, b);
                         });
    setIsDirty(changed);
}

void PresetManager::takeOutsideCurve(std::span<const CurveControlPoint> points) {
    const auto isThisCurve = [&](const Preset& preset) { return isSameCurve(preset.points, points); };
    const auto& factory = factoryPresets();
    const auto inFactory = std::ranges::find_if(factory, isThisCurve);
    const auto inUser = std::ranges::find_if(mUserPresets, isThisCurve);
    const Preset* named = inFactory != factory.end() ? &*inFactory : inUser != mUserPresets.end() ? &*inUser : nullptr;
    if (named == nullptr) return setIsDirty(!isSameCurve(points, mSnapshotPoints));
    setCurrentPresetName(named->name);
    setSnapshotPoints({points.begin(), points.end()});
    setIsDirty(false);
}

void PresetManager::persistUserPresets() {
    const std::optional<std::string> bytes = encodePresets(mUserPresets);
    if (!bytes) return;
    try {
        mStore.withLockedEntry(kUserPresetsKey, [&] { replaceStored(readStored(), *bytes); });
        mPendingChanges.clear();
    } catch (const std::exception& error) {
        logStoreFailure(error);
    }
}

// A read needs no lock: every write replaces the whole entry at once.
void PresetManager::reloadUserPresets() {
    try {
        std::vector<Preset> presets = std::move(readStored().presets);
        for (const Change& pending : mPendingChanges) pending(presets);
        setUserPresets(std::move(presets));
    } catch (const std::exception& error) {
        logStoreFailure(error);
    }
}

// Other editors may have stored presets since this one last looked: the change is applied to the
// list as stored now, under the entry's lock, and the result becomes this editor's list.
void PresetManager::applyAndStore(Change change) {
    mPendingChanges.push_back(std::move(change));
    std::vector<Preset> presets = mUserPresets;
    mPendingChanges.back()(presets);
    try {
        mStore.withLockedEntry(kUserPresetsKey, [&] {
            const StoredPresets stored = readStored();
            presets = stored.presets;
            for (const Change& pending : mPendingChanges) pending(presets);
            const std::optional<std::string> bytes = encodePresets(presets);
            if (!bytes) return; // a point that is not finite: shown, not stored
            replaceStored(stored, *bytes);
            mPendingChanges.clear();
        });
    } catch (const std::exception& error) {
        logStoreFailure(error);
    }
    setUserPresets(std::move(presets));
}

PresetManager::StoredPresets PresetManager::readStored() const {
    std::optional<std::string> bytes = mStore.read(kUserPresetsKey);
    if (!bytes) return {};
    std::optional<std::vector<Preset>> presets = decodePresets(*bytes);
    if (!presets) return {{}, std::move(bytes)};
    return {std::move(*presets), std::nullopt};
}

// Bytes that do not decode (from a newer version, say) are kept beside the entry before they
// are replaced, so nothing the user had is destroyed.
void PresetManager::replaceStored(const StoredPresets& stored, const std::string& bytes) const {
    if (stored.undecodableBytes) mStore.writeBackup(kUserPresetsKey, *stored.undecodableBytes, kBackupLabel);
    mStore.write(kUserPresetsKey, bytes);
}

// --- Observable fields ---------------------------------------------------------------------

void PresetManager::setCurrentPresetName(std::string name) {
    if (name == mCurrentPresetName) return;
    mCurrentPresetName = std::move(name);
    notify(Field::currentPresetName);
}

void PresetManager::setIsDirty(bool dirty) {
    if (dirty == mIsDirty) return;
    mIsDirty = dirty;
    notify(Field::isDirty);
}

void PresetManager::setSnapshotPoints(std::vector<CurveControlPoint> points) {
    if (points == mSnapshotPoints) return;
    mSnapshotPoints = std::move(points);
    notify(Field::snapshotPoints);
}

void PresetManager::setUserPresets(std::vector<Preset> presets) {
    mUserPresets = std::move(presets);
    notify(Field::userPresets);
}

void PresetManager::notify(Field field) {
    // A copy, so that an observer may add or remove observers while being told.
    const auto observers = mObservers;
    for (const auto& [token, observer] : observers) observer(field);
}

} // namespace mirel
