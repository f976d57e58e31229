// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/editor/LV2EditorConnection.h"

#include "plugin/ParameterDescription.h"
#include "plugin/ParameterTreeBuilder.h"

#include <lv2/atom/util.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace mirel::lv2 {

namespace {
/// Room for the largest message the editor sends: a curve.
constexpr size_t kMessageBufferWords = kCurveMessageCapacity / sizeof(uint64_t);
/// The first ask for the plug-in's curve is repeated after this long, each later one after
/// twice the time before, up to the longest interval: a stalled host's queue gets a few asks a
/// minute, not a flood.
constexpr double kFirstAskAgainSeconds = 0.5;
constexpr double kLongestAskIntervalSeconds = 4.0;
constexpr double kAskIntervalGrowth = 2.0;
/// A curve the plug-in has not answered after this long is taken as lost (a host that drops the
/// plug-in's messages): the next one goes out anyway, so a held edit waits at most this long,
/// and a host that does not run the plug-in queues at most one curve this often.
constexpr double kCurveAnswerOverdueSeconds = 1.0;

bool isFinite(const CurvePoint& point) { return std::isfinite(point.freq) && std::isfinite(point.delay); }

} // namespace

LV2EditorConnection::LV2EditorConnection(const PluginVariant& plugin, LV2_URID_Map* map, Host host)
    : mLayout{plugin.channels, kParameterCount},
      mUris(mapUris(map)),
      mHost(host),
      mTree(buildParameterTree(parameterSpecs())) {
    lv2_atom_forge_init(&mForge, map);
    // Edits made in the editor reach the plug-in's ports; changes the host reported (written
    // with this token) are not sent back.
    mToken = mTree->tokenByAddingParameterAutomationObserver(
        [this](AUParameterAddress address, AUValue value, AUParameterAutomationEventType type) {
            parameterEdited(address, value, type);
        });
}

LV2EditorConnection::~LV2EditorConnection() { mTree->removeParameterObserver(mToken); }

void LV2EditorConnection::parameterEdited(AUParameterAddress address, AUValue value,
                                          AUParameterAutomationEventType type) {
    if (address >= uint64_t(kParameterCount)) return;
    const uint32_t port = mLayout.parameterInput(uint32_t(treePosition(ParameterAddress(address))));
    const bool touches = mHost.touch != nullptr;
    if (touches && type == AUParameterAutomationEventType::touch) mHost.touch->touch(mHost.touch->handle, port, true);
    mHost.write(mHost.controller, port, sizeof(float), 0, &value);
    if (touches && type == AUParameterAutomationEventType::release) mHost.touch->touch(mHost.touch->handle, port, false);
}

void LV2EditorConnection::send(const std::function<bool(LV2_Atom_Forge&)>& build) {
    std::array<uint64_t, kMessageBufferWords> buffer{};
    lv2_atom_forge_set_buffer(&mForge, reinterpret_cast<uint8_t*>(buffer.data()), sizeof(buffer));
    if (!build(mForge)) return;
    const auto* message = reinterpret_cast<const LV2_Atom*>(buffer.data());
    mHost.write(mHost.controller, mLayout.controlInput(), lv2_atom_total_size(message), mUris.atomEventTransfer, message);
}

void LV2EditorConnection::setSpectralCurve(const std::vector<CurvePoint>& points) {
    const std::span<const CurvePoint> kept(points.data(), std::min(points.size(), size_t(kMaxCurvePoints)));
    // The plug-in refuses a curve it cannot use: one that is not finite is not sent.
    if (!std::ranges::all_of(kept, isFinite)) return;
    mEffectCurve.assign(kept.begin(), kept.end());
    if (mUnansweredCurveSentAt) {
        mHeldCurve = mEffectCurve;
        return;
    }
    sendCurve(kept);
}

void LV2EditorConnection::sendCurve(std::span<const CurvePoint> points) {
    send([&](LV2_Atom_Forge& forge) { return forgeCurveSet(forge, mUris, points); });
    mUnansweredCurveSentAt = mNow;
}

void LV2EditorConnection::sendHeldCurve() {
    if (!mHeldCurve) return;
    const std::vector<CurvePoint> held = std::move(*mHeldCurve);
    mHeldCurve.reset();
    sendCurve(held);
}

std::optional<std::vector<float>> LV2EditorConnection::getClassificationSnapshot() {
    return std::exchange(mSnapshot, std::nullopt);
}

void LV2EditorConnection::start(double now) {
    send([&](LV2_Atom_Forge& forge) { return forgeEditorSwitch(forge, mUris, true); });
    send([&](LV2_Atom_Forge& forge) { return forgeCurveGet(forge, mUris); });
    mNow = now;
    mAskInterval = kFirstAskAgainSeconds;
    mNextAsk = now + mAskInterval;
}

void LV2EditorConnection::idle(double now) {
    mNow = now;
    sendCurveHeldTooLong();
    askAgainWhileWaiting();
}

void LV2EditorConnection::sendCurveHeldTooLong() {
    if (!mUnansweredCurveSentAt || mNow - *mUnansweredCurveSentAt < kCurveAnswerOverdueSeconds) return;
    mUnansweredCurveSentAt.reset();
    sendHeldCurve();
}

void LV2EditorConnection::askAgainWhileWaiting() {
    if (mKnowsEffectCurve || mNow < mNextAsk) return;
    send([&](LV2_Atom_Forge& forge) { return forgeCurveGet(forge, mUris); });
    mAskInterval = std::min(mAskInterval * kAskIntervalGrowth, kLongestAskIntervalSeconds);
    mNextAsk = mNow + mAskInterval;
}

// The last edit is never left behind, answered or not.
void LV2EditorConnection::stop() {
    sendHeldCurve();
    send([&](LV2_Atom_Forge& forge) { return forgeEditorSwitch(forge, mUris, false); });
}

void LV2EditorConnection::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (format == 0 && size == sizeof(float)) {
        if (port < mLayout.parameterInput(0) || port >= mLayout.portCount()) return;
        const ParameterAddress address = kParameterTable[port - mLayout.parameterInput(0)].address;
        if (const auto parameter = mTree->parameterWithAddress(addressNumber(address)))
            parameter->setValue(*static_cast<const float*>(buffer), mToken);
        return;
    }
    if (format == mUris.atomEventTransfer && size >= sizeof(LV2_Atom)) {
        const auto* atom = static_cast<const LV2_Atom*>(buffer);
        // Compared without adding the header: a size near the largest number would wrap round.
        if (atom->size <= size - sizeof(LV2_Atom)) messageArrived(*atom);
    }
}

void LV2EditorConnection::messageArrived(const LV2_Atom& atom) {
    const EditorMessage message = readEditorMessage(atom, mUris);
    if (message.kind == EditorMessage::Kind::snapshot) {
        mSnapshot.emplace(message.ratings.begin(), message.ratings.end());
        return;
    }
    if (message.kind == EditorMessage::Kind::curveReceived) {
        mUnansweredCurveSentAt.reset();
        sendHeldCurve();
        return;
    }
    if (message.kind != EditorMessage::Kind::curveSet || !message.curve) return;
    // The plug-in's curve replaces an edit still held back: the two then agree on it.
    const auto used = message.curve->used();
    mHeldCurve.reset();
    mEffectCurve.assign(used.begin(), used.end());
    mKnowsEffectCurve = true;
    if (onCurveArrived) onCurveArrived();
}

} // namespace mirel::lv2
