// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The effect as the LV2 editor reaches it: through the plug-in's ports only, so that it works
// whether the host runs the editor in the plug-in's process, on another thread or in another
// process. Parameters are a tree of the editor's own, built from the parameter description,
// whose edits become port writes framed by touch gestures and whose host changes arrive as
// port events; the curve and the classification snapshots are messages on the atom ports.
// UI thread only.

#include "plugin/AudioUnitEditorInterface.h"
#include "lv2/EditorMessages.h"
#include "lv2/LV2Uris.h"
#include "lv2/PluginVariants.h"
#include "lv2/PortLayout.h"

#include <lv2/atom/forge.h>
#include <lv2/ui/ui.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirel::lv2 {

class LV2EditorConnection final : public AudioUnitEditorInterface {
public:
    /// What the host gave the editor to reach the plug-in.
    struct Host {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        /// Optional: the host's touch feature, for automation gestures.
        const LV2UI_Touch* touch = nullptr;
    };

    LV2EditorConnection(const PluginVariant& plugin, LV2_URID_Map* map, Host host);
    ~LV2EditorConnection() override;

    // ---- What the editor needs of the effect ------------------------------------------------
    void setSpectralCurve(const std::vector<CurvePoint>& points) override;
    std::vector<CurvePoint> getSpectralCurve() const override { return mEffectCurve; }
    bool hasDeliveredCurve() const override { return mKnowsEffectCurve; }
    std::optional<std::vector<float>> getClassificationSnapshot() override;
    std::shared_ptr<AUParameterTree> parameterTree() const override { return mTree; }

    /// Asks the plug-in for its curve and for snapshots at `now` (monotonic seconds); `stop`
    /// ends the snapshots.
    void start(double now);
    void stop();
    /// The host's idle call at `now`: until the plug-in's curve has arrived, asks again now and
    /// then, at longer and longer intervals (a host whose render thread stands still queues every
    /// ask); a curve held back while an earlier one is unanswered goes out once that one is
    /// overdue.
    void idle(double now);
    /// Called whenever the plug-in tells its curve: the answer to the editor's ask, and every
    /// change from outside the editor (a state or preset restored).
    std::function<void()> onCurveArrived;

    /// The host's port event: a control value, or a message on the notify output.
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);

private:
    /// Forges one message with `build` and writes it to the plug-in's atom input.
    void send(const std::function<bool(LV2_Atom_Forge&)>& build);
    /// The curve to the plug-in now; it is unanswered until the plug-in's receipt.
    void sendCurve(std::span<const CurvePoint> points);
    void sendHeldCurve();
    void sendCurveHeldTooLong();
    void askAgainWhileWaiting();
    void parameterEdited(AUParameterAddress address, AUValue value, AUParameterAutomationEventType type);
    void messageArrived(const LV2_Atom& atom);

    PortLayout mLayout;
    LV2Uris mUris;
    LV2_Atom_Forge mForge{};
    Host mHost;
    std::shared_ptr<AUParameterTree> mTree;
    AUParameterObserverToken mToken = 0;
    std::vector<CurvePoint> mEffectCurve;
    bool mKnowsEffectCurve = false;
    double mNextAsk = 0.0;
    double mAskInterval = 0.0;
    double mNow = 0.0; ///< the time of the latest idle call
    // One curve at a time is on its way to the plug-in: while it is unanswered (the host may not
    // be running the plug-in, and its queue would fill with every step of a drag) the newest
    // edit waits here, to go out with the receipt.
    std::optional<double> mUnansweredCurveSentAt;
    std::optional<std::vector<CurvePoint>> mHeldCurve;
    std::optional<std::vector<float>> mSnapshot;
};

} // namespace mirel::lv2
