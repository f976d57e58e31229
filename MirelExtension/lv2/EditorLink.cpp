// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/EditorLink.h"

#include "lv2/AtomBounds.h"

#include <lv2/atom/util.h>

namespace mirel::lv2 {

namespace {
/// Whether a message of up to `size` bytes (with its event header) still fits: a message that
/// ran out of room half-way would leave a broken sequence behind.
bool hasRoom(const LV2_Atom_Forge& forge, uint32_t size) noexcept {
    return forge.size >= forge.offset && forge.size - forge.offset >= size + sizeof(LV2_Atom_Event);
}
} // namespace

void EditorLink::prepare(LV2_URID_Map* map, double sampleRate) noexcept {
    if (map == nullptr) return;
    lv2_atom_forge_init(&mForge, map);
    mSnapshotInterval = sampleRate / kSnapshotsPerSecond;
    mSamplesSinceSnapshot = mSnapshotInterval;
    mPrepared = true;
}

void EditorLink::startOutput(LV2_Atom_Sequence* output, const LV2Uris& uris) noexcept {
    mOutputCapacity = 0;
    if (output == nullptr || !uris.mapped() || output->atom.size < sizeof(LV2_Atom_Sequence_Body)) return;
    mOutputCapacity = output->atom.size + uint32_t(sizeof(LV2_Atom));
    output->atom.type = uris.atomSequence;
    output->atom.size = sizeof(LV2_Atom_Sequence_Body);
    output->body.unit = 0;
    output->body.pad = 0;
}

void EditorLink::readMessages(const LV2_Atom_Sequence* input, const LV2Uris& uris, MirelExtensionAudioUnit& unit,
                              CurveTextWorker& hostText) noexcept {
    if (input == nullptr || !mPrepared || !uris.mapped()) return;
    forEachEventInside(*input, [&](const LV2_Atom_Event& event) {
        const EditorMessage message = readEditorMessage(event.body, uris);
        switch (message.kind) {
        case EditorMessage::Kind::curveSet:
            // The editor's own curve: published as the editor would in-process; not echoed. A
            // malformed one was refused where it was read; it is still answered, so that the
            // editor sends its next.
            if (message.curve) {
                mPendingCurve = *message.curve;
                mCurvePending = true;
            }
            mCurveToAcknowledge = true;
            break;
        case EditorMessage::Kind::curveGet:
            mCurveRequested = true;
            mTextRequested = true;
            break;
        case EditorMessage::Kind::curveText: hostText.requestCurveOf(message.text); break;
        case EditorMessage::Kind::editorOn:
            mEditorListening = true;
            mCurveRequested = true;
            break;
        case EditorMessage::Kind::editorOff: mEditorListening = false; break;
        default: break;
        }
    });
    publishPendingCurve(unit);
}

void EditorLink::publishPendingCurve(MirelExtensionAudioUnit& unit) noexcept {
    if (!mCurvePending || !unit.tryPublishSpectralCurve(mPendingCurve.used())) return;
    mCurvePending = false;
    if (mSendWhenPublished) mCurveRequested = true;
    mSendWhenPublished = false;
}

void EditorLink::takeHostCurve(const CurveData& curve, MirelExtensionAudioUnit& unit) noexcept {
    mPendingCurve = curve;
    mCurvePending = true;
    mSendWhenPublished = true;
    publishPendingCurve(unit);
}

void EditorLink::writeCurve(const LV2Uris& uris, MirelExtensionAudioUnit& unit, CurveTextWorker& hostText) noexcept {
    if (!mCurveRequested || !hasRoom(mForge, kCurveMessageCapacity)) return;
    // Another writer at work (a restore on its own thread): the curve goes out next run.
    bool sent = false;
    unit.tryWithSpectralCurve([&](std::span<const CurvePoint> curve) {
        sent = lv2_atom_forge_frame_time(&mForge, 0) && forgeCurveSet(mForge, uris, curve);
        if (sent && mTextRequested) hostText.requestTextOf(curve);
    });
    if (sent) mCurveRequested = mTextRequested = false;
}

void EditorLink::writeText(const LV2Uris& uris, CurveTextWorker& hostText) noexcept {
    const std::string_view text = hostText.pendingText();
    if (text.empty()) return;
    const uint32_t size = kCurveTextHeadersCapacity + uint32_t(text.size());
    // A text that would not fit even an empty output is dropped, rather than waiting forever.
    if (size + sizeof(LV2_Atom_Event) + sizeof(LV2_Atom_Sequence) > mOutputCapacity) {
        hostText.textSent();
        return;
    }
    if (hasRoom(mForge, size) && lv2_atom_forge_frame_time(&mForge, 0) && forgeCurveText(mForge, uris, text))
        hostText.textSent();
}

void EditorLink::writeMessages(LV2_Atom_Sequence* output, const LV2Uris& uris, MirelExtensionAudioUnit& unit,
                               CurveTextWorker& hostText, uint32_t sampleCount) noexcept {
    if (output == nullptr || !mPrepared || !uris.mapped() || mOutputCapacity < sizeof(LV2_Atom_Sequence)) return;
    lv2_atom_forge_set_buffer(&mForge, reinterpret_cast<uint8_t*>(output), mOutputCapacity);
    LV2_Atom_Forge_Frame sequence;
    if (!lv2_atom_forge_sequence_head(&mForge, &sequence, 0)) return;

    if (mCurveOutdated.exchange(false, std::memory_order_acq_rel)) mCurveRequested = true;
    writeCurve(uris, unit, hostText);
    writeText(uris, hostText);

    if (mCurveToAcknowledge && hasRoom(mForge, kReceiptMessageCapacity) && lv2_atom_forge_frame_time(&mForge, 0) &&
        forgeCurveReceived(mForge, uris))
        mCurveToAcknowledge = false;

    mSamplesSinceSnapshot += sampleCount;
    if (mEditorListening && mSamplesSinceSnapshot >= mSnapshotInterval) {
        if (const ClassificationSnapshot* ratings = unit.takeNewClassificationSnapshot()) {
            if (hasRoom(mForge, kSnapshotMessageCapacity) && lv2_atom_forge_frame_time(&mForge, 0) &&
                forgeSnapshot(mForge, uris, *ratings)) {
                mSamplesSinceSnapshot = 0.0;
            }
        }
    }
    lv2_atom_forge_pop(&mForge, &sequence);
}

} // namespace mirel::lv2
