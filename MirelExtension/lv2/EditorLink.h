// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The plug-in's side of the conversation with its editor, run inside `run`: it takes the
// editor's curve (numbers, checked and copied: no text is read here) and requests from the atom
// input, and writes the curve (when asked, or after
// it changed from outside: a restored state), a receipt for each run's curves from the editor
// and, while an editor listens, the classification snapshot at most ten times a second to the
// notify output. Neither direction allocates, locks
// or waits. A host's curve text and its gets go to the worker (CurveTextWorker.h); the curves and
// text it returns are written here.

#include "lv2/CurveTextWorker.h"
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

    /// Main thread: prepares the forge. Without a map the link stays silent.
    void prepare(LV2_URID_Map* map, double sampleRate) noexcept;

    /// Render thread, first thing in `run`: notes the room the host gave the output and leaves
    /// an empty sequence there, whatever happens later in the run.
    void startOutput(LV2_Atom_Sequence* output, const LV2Uris& uris) noexcept;
    /// Render thread: the editor's messages of this run, and the host's curve text and gets,
    /// which also ask `hostText` for work.
    void readMessages(const LV2_Atom_Sequence* input, const LV2Uris& uris, MirelExtensionAudioUnit& unit,
                      CurveTextWorker& hostText) noexcept;
    /// Render thread, last thing in `run`: this run's messages for the editor, and the text
    /// `hostText` holds for the host.
    void writeMessages(LV2_Atom_Sequence* output, const LV2Uris& uris, MirelExtensionAudioUnit& unit,
                       CurveTextWorker& hostText, uint32_t sampleCount) noexcept;
    /// Render thread, between runs: a curve the worker read from a host's text. It is published
    /// as the editor's curves are, then sent to the editor as a change from outside.
    void takeHostCurve(const CurveData& curve, MirelExtensionAudioUnit& unit) noexcept;

    /// Any thread but render, also during `run` (thread-safe restore): the curve changed from
    /// outside the editor.
    void curveChangedOutside() noexcept { mCurveOutdated.store(true, std::memory_order_release); }

    bool editorListening() const noexcept { return mEditorListening; }

private:
    /// Publishes the editor's curve received last, unless another writer is at work; then it
    /// waits here for a later run.
    void publishPendingCurve(MirelExtensionAudioUnit& unit) noexcept;
    /// The curve for the editor, when asked for or changed from outside.
    void writeCurve(const LV2Uris& uris, MirelExtensionAudioUnit& unit, CurveTextWorker& hostText) noexcept;
    /// The worker's text of the curve, as a host's patch:Set.
    void writeText(const LV2Uris& uris, CurveTextWorker& hostText) noexcept;

    CurveData mPendingCurve{};
    bool mCurvePending = false;
    /// The pending curve came from the host: the editor learns it once it is published.
    bool mSendWhenPublished = false;
    LV2_Atom_Forge mForge{};
    bool mPrepared = false;
    uint32_t mOutputCapacity = 0;
    bool mEditorListening = false;
    bool mCurveRequested = false;
    /// A get asked for the curve: its text goes to the worker with the curve's answer.
    bool mTextRequested = false;
    /// The editor's curve arrived in this run: the receipt lets it send its next one.
    bool mCurveToAcknowledge = false;
    std::atomic<bool> mCurveOutdated{false};
    double mSnapshotInterval = 4410.0;
    double mSamplesSinceSnapshot = 0.0;
};

} // namespace mirel::lv2
