// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The plug-in's side of the conversation with its editor, run inside `run`: it takes the
// editor's curve (numbers, checked and copied: no text is read here) and requests from the atom
// input, and writes the curve (when asked, or after
// it changed from outside: a restored state), a receipt for each run's curves from the editor
// and, while an editor listens, the classification snapshot at most ten times a second to the
// notify output. Neither direction allocates, locks
// or waits.

#include "lv2/EditorMessages.h"
#include "lv2/LV2Uris.h"
#include "plugin/MirelExtensionAudioUnit.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <atomic>

namespace mirel::lv2 {

class EditorLink {
public:
    /// Snapshots reach the editor at most this often.
    static constexpr double kSnapshotsPerSecond = 10.0;

    /// Instantiation thread: prepares the forge. Without a map the link stays silent.
    void prepare(LV2_URID_Map* map, double sampleRate) noexcept;

    /// Render thread, first thing in `run`: notes the room the host gave the output and leaves
    /// an empty sequence there, whatever happens later in the run.
    void startOutput(LV2_Atom_Sequence* output, const LV2Uris& uris) noexcept;
    /// Render thread: the editor's messages of this run.
    void readMessages(const LV2_Atom_Sequence* input, const LV2Uris& uris, MirelExtensionAudioUnit& unit) noexcept;
    /// Render thread, last thing in `run`: this run's messages for the editor.
    void writeMessages(LV2_Atom_Sequence* output, const LV2Uris& uris, MirelExtensionAudioUnit& unit,
                       uint32_t sampleCount) noexcept;

    /// Any non-real-time thread, also during `run` (thread-safe restore): the curve changed from
    /// outside the editor.
    void curveChangedOutside() noexcept { mCurveOutdated.store(true, std::memory_order_release); }

    bool editorListening() const noexcept { return mEditorListening; }

private:
    /// Publishes the editor's curve received last, unless another writer is at work; then it
    /// waits here for a later run.
    void publishPendingCurve(MirelExtensionAudioUnit& unit) noexcept;

    CurveData mPendingCurve{};
    bool mCurvePending = false;
    LV2_Atom_Forge mForge{};
    bool mPrepared = false;
    uint32_t mOutputCapacity = 0;
    bool mEditorListening = false;
    bool mCurveRequested = false;
    /// The editor's curve arrived in this run: the receipt lets it send its next one.
    bool mCurveToAcknowledge = false;
    std::atomic<bool> mCurveOutdated{false};
    double mSnapshotInterval = 4410.0;
    double mSamplesSinceSnapshot = 0.0;
};

} // namespace mirel::lv2
