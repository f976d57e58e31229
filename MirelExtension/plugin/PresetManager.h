// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "plugin/CurveControlPoint.h"
#include "prefs/PreferenceStore.h"
#include "uuid/UUID.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirel {

/// The editor's model of named curves: the four built-in presets, the user's own presets kept in
/// the preference store (shared by every editor of every plug-in instance), the name of the
/// preset the editor's curve came from and whether the curve has changed since. Main thread only.
class PresetManager {
public:
    /// A named curve. Deletion goes by identifier.
    struct Preset {
        UUID id;
        std::string name;
        std::vector<CurveControlPoint> points;
        bool isFactory = false;
        friend bool operator==(const Preset&, const Preset&) = default;
    };

    /// The observable fields, as told to observers.
    enum class Field { currentPresetName, isDirty, snapshotPoints, userPresets };
    using Observer = std::function<void(Field)>;
    using ObserverToken = uint64_t;

    /// The preference-store entry holding the UTF-8 JSON array of the user presets.
    static constexpr std::string_view kUserPresetsKey = "LyssUserPresets";

    /// A manager on the user's own preference store.
    PresetManager();
    /// A manager on the given store; the user presets are read from it now.
    explicit PresetManager(PreferenceStore store);

    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    /// "Init" (the default points themselves), "Shimmer Wash", "Granular Haze", "Rhythmic Scatter";
    /// made once per process.
    static const std::vector<Preset>& factoryPresets();

    const std::string& currentPresetName() const noexcept { return mCurrentPresetName; }
    bool isDirty() const noexcept { return mIsDirty; }
    const std::vector<CurveControlPoint>& snapshotPoints() const noexcept { return mSnapshotPoints; }
    const std::vector<Preset>& userPresets() const noexcept { return mUserPresets; }

    /// `observer` is called after a field changes: the first three only when their value really
    /// changes, `userPresets` on every assignment.
    ObserverToken addObserver(Observer observer);
    void removeObserver(ObserverToken token);

    /// Replaces `curve` with a copy of the preset's points under fresh identifiers, and makes it
    /// the clean snapshot of that preset.
    void loadPreset(const Preset& preset, std::vector<CurveControlPoint>& curve);

    /// Stores `points` as a user preset: a factory name gets " (User)" appended; the first user
    /// preset of that name gets the new points, otherwise a new preset is added at the end.
    void savePreset(const std::string& name, std::vector<CurveControlPoint> points);

    /// Removes every user preset with this preset's identifier. The current name stays.
    void deletePreset(const Preset& preset);

    /// Dirty when the number of points or any frequency or delay differs from the snapshot by
    /// more than 0.01 (identifiers play no part).
    void updateDirtyState(std::span<const CurveControlPoint> points);

    /// The curve came from outside the editor (the effect's own, a host's preset, a restored
    /// state): names the factory or user preset holding that curve (in any point order), with no
    /// unsaved changes; when none does, the name stays and the curve is dirty where it differs
    /// from the snapshot.
    void takeOutsideCurve(std::span<const CurveControlPoint> points);

    /// Stores `userPresets` as they are, replacing the stored list.
    void persistUserPresets();

    /// Takes the user presets as stored now, which other editors may have changed, with this
    /// editor's saves and deletes that have not reached the store yet applied on top. A store
    /// that cannot be read leaves the list as it is.
    void reloadUserPresets();

private:
    /// One edit of a list of user presets (add, replace by name, delete by identifier).
    using Change = std::function<void(std::vector<Preset>&)>;

    /// The stored list, and the stored bytes when they did not decode (then the list is empty).
    struct StoredPresets {
        std::vector<Preset> presets;
        std::optional<std::string> undecodableBytes;
    };

    void applyAndStore(Change change);
    StoredPresets readStored() const;
    void replaceStored(const StoredPresets& stored, const std::string& bytes) const;

    void setCurrentPresetName(std::string name);
    void setIsDirty(bool dirty);
    void setSnapshotPoints(std::vector<CurveControlPoint> points);
    void setUserPresets(std::vector<Preset> presets);
    void notify(Field field);

    PreferenceStore mStore;
    std::string mCurrentPresetName;
    bool mIsDirty = false;
    std::vector<CurveControlPoint> mSnapshotPoints;
    std::vector<Preset> mUserPresets;
    /// Saves and deletes that have not reached the store yet (a point that cannot be encoded, or a
    /// store that failed); applied again, in order, on top of the stored list at the next one.
    std::vector<Change> mPendingChanges;
    std::vector<std::pair<ObserverToken, Observer>> mObservers;
    ObserverToken mNextToken = 1;
};

/// {"id", "name", "points", "isFactory"} in that order; no value when a point cannot be encoded.
std::optional<Json> toJson(const PresetManager::Preset& preset);
/// The preset of a JSON object with all four members of the right types; no value otherwise.
std::optional<PresetManager::Preset> presetFromJson(const Json& json);

/// The UTF-8 JSON text of an array of presets; no value when a point is not finite or a name is
/// not valid UTF-8.
std::optional<std::string> encodePresets(std::span<const PresetManager::Preset> presets);
/// The presets of a JSON array; no value when the text or any element does not decode.
std::optional<std::vector<PresetManager::Preset>> decodePresets(std::string_view text);

} // namespace mirel
