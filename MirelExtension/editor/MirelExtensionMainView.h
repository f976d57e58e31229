// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "plugin/AudioUnitEditorInterface.h"
#include "editor/controls/ControlsStripView.h"
#include "plugin/CurveControlPoint.h"
#include "editor/canvas/CurveEditHistory.h"
#include "kernel/KernelConstants.h"
#include "ui/LayerCache.h"
#include "ui/DiscFill.h"
#include "ui/Observable.h"
#include "editor/parameters/ObservableAUParameterGroup.h"
#include "ui/OverlayView.h"
#include "kernel/ParameterTable.h"
#include "plugin/PresetManager.h"
#include "ui/Scheduler.h"
#include "editor/canvas/SpectralCanvasView.h"
#include "editor/topbar/TopBarView.h"
#include "ui/View.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirel {

/// Seconds since 1 January 2001 00:00 UTC, the time base of the backdrop's glow.
double secondsSinceReferenceDate();

/// The editor's root: a 900 x 600 panel with a slowly moving glow behind the top bar, the
/// spectral canvas and the controls strip, and the preset browser and save dialog as overlays
/// over dimmers. It owns the editor's working curve and the mode shown in the top bar, and is
/// the only view that talks to the effect: it sends the curve after every edit, reads the
/// effect's curve when it comes on screen, polls the classifier ten times a second while on
/// screen, and turns a mode choice into one touch, value and release of the `mode` parameter.
/// Ctrl+Z undoes the last finished curve edit (a canvas gesture or a preset load), Ctrl+Shift+Z
/// and Ctrl+Y redo it. UI thread only.
class MirelExtensionMainView : public ui::View {
public:
    static constexpr double width = 900.0;
    static constexpr double height = 600.0;
    static constexpr double browserDimOpacity = 0.3;
    static constexpr double saveDialogDimOpacity = 0.4;
    static constexpr double browserInsetTop = 48.0;
    static constexpr double browserInsetRight = 16.0;
    static constexpr double classificationPollSeconds = 0.1;
    static constexpr double backdropFrameInterval = 1.0 / 30.0;
    /// How often the glow seen through the canvas follows the backdrop. The canvas covers the
    /// glow at 90 to 100 % opacity, so the glow changes it by at most 2 of 255 levels in that
    /// time, at a few edge pixels; redrawing the whole canvas for that 30 times a second costs
    /// more than all the rest of the idle editor's drawing.
    static constexpr double canvasBackdropInterval = 0.1;
    static constexpr uint32_t particleSeed = 1;

    struct Services {
        /// Timers, frames and posted tasks of the UI thread.
        ui::Scheduler& scheduler;
        /// The monotonic clock animations are measured on.
        std::function<double()> clock;
        /// Null: a preset manager on the user's preference store.
        std::unique_ptr<PresetManager> presetManager;
    };

    /// `audioUnit` may be null: the editor then works on its own and sends nothing.
    MirelExtensionMainView(std::shared_ptr<ObservableAUParameterGroup> parameterTree,
                           std::shared_ptr<AudioUnitEditorInterface> audioUnit, Services services);
    ~MirelExtensionMainView() override;

    /// Coming on screen: takes the effect's curve (when it has one), sends the curve back and
    /// starts the classification poll and the animation. Leaving the screen stops both. An
    /// effect whose curve has not reached the editor yet is waited for instead: the canvas shows
    /// no curve and takes no edits, and nothing is sent, until `effectCurveArrived`.
    void appear();
    void disappear();
    bool isOnScreen() const { return mClassificationTimer.has_value(); }
    bool isAwaitingCurve() const { return mAwaitingCurve; }

    /// The effect told its curve: the answer the editor waited for, or a change made outside
    /// the editor (a restored state, a host's preset). The editor takes it, names the preset
    /// holding that curve, and sends nothing back.
    void effectCurveArrived();
    /// The curve, sorted by frequency (the editor's own list keeps its order), to the effect.
    void sendCurveToAudioUnit();
    /// The top bar's mode choice, as one gesture on the `mode` parameter.
    void changeMode(SpectralMode mode);
    void loadPresetIntoEditor(const PresetManager::Preset& preset);
    void saveCurrentCurve(const std::string& name);
    /// Back to the curve before the last finished edit, or forward again, sent to the effect
    /// like any edit. Nothing happens while the effect's curve is awaited or a gesture on the
    /// canvas is under way.
    void undoCurveEdit();
    void redoCurveEdit();

    void setShowPresetBrowser(bool show);
    void setShowSaveDialog(bool show);
    bool showPresetBrowser() const { return mBrowserOverlay != nullptr; }
    bool showSaveDialog() const { return mSaveOverlay != nullptr; }
    const std::shared_ptr<ui::OverlayView>& browserOverlay() const { return mBrowserOverlay; }
    const std::shared_ptr<ui::OverlayView>& saveDialogOverlay() const { return mSaveOverlay; }

    /// One display frame: the canvas and the pill move; the glow follows at most 30 times a second.
    void advanceFrame(double seconds);

    const std::vector<CurveControlPoint>& curvePoints() const { return mCurvePoints; }
    SpectralMode currentMode() const { return mCurrentMode.get(); }
    const std::optional<std::vector<float>>& classificationData() const { return mClassificationData; }
    PresetManager& presetManager() { return *mPresetManager; }
    const std::shared_ptr<ObservableAUParameterGroup>& parameterTree() const { return mParameterTree; }
    const std::shared_ptr<TopBarView>& topBar() const { return mTopBar; }
    const std::shared_ptr<SpectralCanvasView>& canvas() const { return mCanvas; }
    const std::shared_ptr<ControlsStripView>& controlsStrip() const { return mStrip; }

    void draw(ui::Graphics& graphics) override;
    bool isOpaque() const override { return true; } // the backdrop fills the whole panel
    void layout() override;
    bool keyPressed(const ui::KeyEvent& event) override;

private:
    /// The effect's curve, when it has one, in place of the editor's; false when it has none.
    bool takeCurveFromAudioUnit();
    void setAwaitingCurve(bool awaiting);
    /// The top bar and the canvas show the mode the `mode` parameter selects.
    void followModeParameter();
    /// The mode the `mode` parameter's value selects; none for a value that selects none.
    std::optional<SpectralMode> modeParameterSelects() const;
    void showMode(SpectralMode mode);
    void curvePointsChanged();
    void canvasEdited();
    void canvasEditFinished();
    bool canStepThroughHistory() const { return !mAwaitingCurve && !mCanvas->isInGesture(); }
    void showCurveFromHistory(std::vector<CurveControlPoint> curve);
    void pollClassification();
    void observeCanvasParameters();
    void updateCanvasParameters();
    void presetStateChanged();
    void stepBackdrop();
    void takeBackdropIntoCanvas();
    /// Where the pixels can be written, the ground and the circles are set row by row, the
    /// circles' edges as `edge` says (see the canvas's underlay), and `veil` laid over them in
    /// the same pass, if given: then it returns true (false when `veil` is still to be drawn).
    bool drawBackdrop(ui::Graphics& graphics, double time, ui::DiscEdge edge, const ui::RowColour& veil = {}) const;
    /// The parts of the panel where the backdrop is not under the canvas: above and below it.
    std::array<ui::Rect, 2> backdropBands() const;
    std::shared_ptr<ObservableAUParameter> parameter(ParameterAddress address) const;

    std::shared_ptr<ObservableAUParameterGroup> mParameterTree;
    std::shared_ptr<AudioUnitEditorInterface> mAudioUnit;
    ui::Scheduler& mScheduler;
    std::function<double()> mClock;
    std::vector<CurveControlPoint> mCurvePoints;
    CurveEditHistory mHistory;
    ui::Observable<SpectralMode> mCurrentMode{SpectralMode::delay};
    bool mAwaitingCurve = false;
    std::unique_ptr<PresetManager> mPresetManager;
    PresetManager::ObserverToken mPresetObservation = 0;
    std::optional<std::vector<float>> mClassificationData;
    std::optional<uint64_t> mClassificationTimer;
    std::optional<uint64_t> mFrameCallback;
    std::vector<std::pair<std::shared_ptr<ObservableAUParameter>, uint64_t>> mParameterObservations;
    double mBackdropTime;
    double mLastBackdropFrame = -1.0;
    double mCanvasBackdropTime; ///< the backdrop's time in the glow the canvas shows
    /// Shared with the poll tasks, which may run after the view is gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);

    std::shared_ptr<TopBarView> mTopBar;
    std::shared_ptr<SpectralCanvasView> mCanvas;
    std::shared_ptr<ControlsStripView> mStrip;
    std::shared_ptr<ui::OverlayView> mBrowserOverlay;
    std::shared_ptr<ui::OverlayView> mSaveOverlay;
};

} // namespace mirel
