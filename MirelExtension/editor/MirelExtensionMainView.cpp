// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/MirelExtensionMainView.h"

#include "editor/controls/ControlsStyle.h"
#include "editor/parameters/MirroredParameter.h"
#include "editor/parameters/ObservableAUParameter.h"
#include "kernel/ParameterConversion.h"
#include "editor/topbar/PresetBrowserView.h"
#include "editor/topbar/PresetSaveDialog.h"
#include "plugin/SortedCurve.h"
#include "plugin/SpectralModeModel.h"

#include <chrono>
#include <cmath>

namespace mirel {

namespace {

/// 1 January 2001 00:00 UTC in Unix time.
constexpr double kReferenceDateUnixSeconds = 978307200.0;
/// How far from a glow circle's edge its anti-aliased drawing may differ from its inside or
/// outside, in points: a pixel and a half at one pixel per point, less at more.
constexpr double kCircleEdgeReach = 2.0;

/// The two drifting circles of the backdrop at time t (seconds since the reference date).
std::array<ui::Disc, 2> glowCircles(ui::Size size, double t) {
    const double w = size.width;
    const double h = size.height;
    return {{
        {{0.2 * w, 0.4 * h + 20.0 * std::sin(0.3 * t)}, 0.4 * w + 30.0 * std::sin(0.2 * t),
         controls::accentCyan.withAlpha(0.1 + 0.03 * std::sin(0.25 * t))},
        {{0.8 * w, 0.5 * h + 15.0 * std::cos(0.35 * t)}, 0.35 * w + 25.0 * std::cos(0.18 * t),
         controls::accentPink.withAlpha(0.08 + 0.025 * std::cos(0.3 * t))},
    }};
}

} // namespace

double secondsSinceReferenceDate() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() - kReferenceDateUnixSeconds;
}

MirelExtensionMainView::MirelExtensionMainView(std::shared_ptr<ObservableAUParameterGroup> parameterTree,
                                               std::shared_ptr<AudioUnitEditorInterface> audioUnit, Services services)
    : mParameterTree(std::move(parameterTree)),
      mAudioUnit(std::move(audioUnit)),
      mScheduler(services.scheduler),
      mClock(std::move(services.clock)),
      mCurvePoints(MirelCurveConstants::defaultPoints()),
      mPresetManager(services.presetManager ? std::move(services.presetManager) : std::make_unique<PresetManager>()),
      mBackdropTime(secondsSinceReferenceDate()),
      mCanvasBackdropTime(mBackdropTime) {
    // The selector starts at the mode the effect runs, its pill in place without a slide.
    if (const auto mode = modeParameterSelects()) mCurrentMode = *mode;
    mTopBar = std::make_shared<TopBarView>(
        mCurrentMode,
        TopBarView::Callbacks{[this](SpectralMode mode) { changeMode(mode); },
                              [this] { setShowPresetBrowser(!showPresetBrowser()); },
                              [this] { setShowSaveDialog(true); }},
        mClock);
    mCanvas = std::make_shared<SpectralCanvasView>(mCurvePoints, particleSeed);
    mCanvas->inputs.onCurveChanged = [this] { canvasEdited(); };
    mCanvas->inputs.onEditFinished = [this] { canvasEditFinished(); };
    mHistory.takeOutsideCurve(mCurvePoints);
    mCanvas->inputs.drawUnderlay = [this](ui::Graphics& g, const std::function<ui::Colour(double)>& background) {
        const ui::Point canvas = mCanvas->frame().origin();
        g.save();
        g.translate(-canvas.x, -canvas.y);
        // Seen through the canvas's background, at most a tenth as strong: the circles' edges
        // there differ by a level or two of colour at most, and need no anti-aliasing.
        const bool veiled = drawBackdrop(g, mCanvasBackdropTime, ui::DiscEdge::pixelCentres,
                                         [&background, canvas](double y) { return background(y - canvas.y); });
        g.restore();
        return veiled;
    };
    mCanvas->inputs.underlayKey = ui::layerKey(ui::kLayerKeySeed, mCanvasBackdropTime);
    mStrip = std::make_shared<ControlsStripView>(mParameterTree);
    addChild(mCanvas);
    addChild(mStrip);
    addChild(mTopBar); // after the canvas: the preset name's tooltip hangs over it
    observeCanvasParameters();
    followModeParameter();
    mPresetObservation = mPresetManager->addObserver([this](PresetManager::Field field) {
        if (field == PresetManager::Field::currentPresetName || field == PresetManager::Field::isDirty)
            presetStateChanged();
    });
    presetStateChanged();
}

MirelExtensionMainView::~MirelExtensionMainView() {
    *mAlive = false;
    disappear();
    mPresetManager->removeObserver(mPresetObservation);
    for (const auto& [mirror, token] : mParameterObservations) mirror->removeValueObserver(token);
    // The child views observe this view's members (the top bar its mode): let them go while
    // those members still exist, not later with the base view's list of children.
    releaseChildren();
}

std::shared_ptr<ObservableAUParameter> MirelExtensionMainView::parameter(ParameterAddress address) const {
    return mirroredParameter(*mParameterTree, address);
}

void MirelExtensionMainView::observeCanvasParameters() {
    for (const ParameterAddress address : {ParameterAddress::lfoRate, ParameterAddress::lfoDepth,
                                           ParameterAddress::scatterSpeed}) {
        auto mirror = parameter(address);
        const uint64_t token = mirror->observeValue([this] { updateCanvasParameters(); });
        mParameterObservations.emplace_back(std::move(mirror), token);
    }
    updateCanvasParameters();
    auto mode = parameter(ParameterAddress::mode);
    const uint64_t token = mode->observeValue([this] { followModeParameter(); });
    mParameterObservations.emplace_back(std::move(mode), token);
}

// A change of the host's (automation, a restored state, its own controls) moves the pill like a
// click would, and sends nothing back: the value is the host's already. A value that selects no
// mode leaves the selector as it is.
void MirelExtensionMainView::followModeParameter() {
    if (const auto mode = modeParameterSelects()) showMode(*mode);
}

std::optional<SpectralMode> MirelExtensionMainView::modeParameterSelects() const {
    return spectralModeOfParameterValue(parameter(ParameterAddress::mode)->value());
}

void MirelExtensionMainView::showMode(SpectralMode mode) {
    if (mCurrentMode.get() != mode) mCurrentMode = mode;
    if (mCanvas->inputs.mode == mode) return;
    mCanvas->inputs.mode = mode;
    mCanvas->setNeedsDisplay();
}

void MirelExtensionMainView::updateCanvasParameters() {
    SpectralCanvasInputs& inputs = mCanvas->inputs;
    inputs.lfoRate = parameter(ParameterAddress::lfoRate)->value();
    inputs.lfoDepth = shareOfPercent(parameter(ParameterAddress::lfoDepth)->value());
    inputs.scatterSpeed = shareOfPercent(parameter(ParameterAddress::scatterSpeed)->value());
    mCanvas->setNeedsDisplay();
}

void MirelExtensionMainView::presetStateChanged() {
    mTopBar->setPresetState(mPresetManager->currentPresetName(), mPresetManager->isDirty());
}

bool MirelExtensionMainView::takeCurveFromAudioUnit() {
    if (!mAudioUnit) return false;
    const std::vector<CurvePoint> published = mAudioUnit->getSpectralCurve();
    if (published.empty()) return false;
    std::vector<CurveControlPoint> taken;
    taken.reserve(published.size());
    for (const CurvePoint& point : published) taken.push_back(CurveControlPoint::fromKernel(point));
    mCurvePoints = std::move(taken);
    mHistory.takeOutsideCurve(mCurvePoints);
    mPresetManager->takeOutsideCurve(mCurvePoints);
    mCanvas->setNeedsDisplay();
    return true;
}

void MirelExtensionMainView::effectCurveArrived() {
    if (takeCurveFromAudioUnit()) setAwaitingCurve(false);
}

// Waiting, the editor holds no curve at all: nothing to draw, drag or send that the effect did
// not give.
void MirelExtensionMainView::setAwaitingCurve(bool awaiting) {
    mAwaitingCurve = awaiting;
    mCanvas->inputs.awaitingCurve = awaiting;
    if (awaiting) mCurvePoints.clear();
    mCanvas->setNeedsDisplay();
}

void MirelExtensionMainView::appear() {
    if (isOnScreen()) return;
    if (mAudioUnit && !mAudioUnit->hasDeliveredCurve()) {
        setAwaitingCurve(true);
    } else {
        takeCurveFromAudioUnit();
        sendCurveToAudioUnit();
    }
    mClassificationTimer = mScheduler.addTimer(classificationPollSeconds, [this] {
        // The poll itself runs as a task of its own on the UI thread.
        mScheduler.post([this, alive = mAlive] {
            if (*alive) pollClassification();
        });
    });
    mFrameCallback = mScheduler.addFrameCallback([this](double seconds) { advanceFrame(seconds); });
}

void MirelExtensionMainView::disappear() {
    if (mClassificationTimer) mScheduler.removeTimer(*mClassificationTimer);
    if (mFrameCallback) mScheduler.removeFrameCallback(*mFrameCallback);
    mClassificationTimer.reset();
    mFrameCallback.reset();
}

void MirelExtensionMainView::sendCurveToAudioUnit() {
    if (mAudioUnit) mAudioUnit->setSpectralCurve(kernelCurve(mCurvePoints));
}

void MirelExtensionMainView::changeMode(SpectralMode mode) {
    parameter(ParameterAddress::mode)->setValueInOneGesture(float(rawValue(mode)));
    showMode(mode);
}

// A preset the user picks is the user's curve: it ends a wait for the effect's. Loaded while
// waiting, there is no curve of the editor's to go back to, so it is no step.
void MirelExtensionMainView::loadPresetIntoEditor(const PresetManager::Preset& preset) {
    const bool wasAwaiting = mAwaitingCurve;
    if (wasAwaiting) setAwaitingCurve(false);
    mPresetManager->loadPreset(preset, mCurvePoints);
    if (wasAwaiting)
        mHistory.takeOutsideCurve(mCurvePoints);
    else
        mHistory.recordEdit(mCurvePoints);
    curvePointsChanged();
    sendCurveToAudioUnit();
}

// While the effect's curve is awaited there is no curve to save.
void MirelExtensionMainView::saveCurrentCurve(const std::string& name) {
    if (!mAwaitingCurve) mPresetManager->savePreset(name, mCurvePoints);
}

void MirelExtensionMainView::curvePointsChanged() {
    mPresetManager->updateDirtyState(mCurvePoints);
    mCanvas->setNeedsDisplay();
}

void MirelExtensionMainView::canvasEdited() {
    curvePointsChanged();
    sendCurveToAudioUnit();
}

void MirelExtensionMainView::canvasEditFinished() {
    if (!mAwaitingCurve) mHistory.recordEdit(mCurvePoints);
}

void MirelExtensionMainView::undoCurveEdit() {
    if (!canStepThroughHistory()) return;
    if (auto curve = mHistory.undo()) showCurveFromHistory(std::move(*curve));
}

void MirelExtensionMainView::redoCurveEdit() {
    if (!canStepThroughHistory()) return;
    if (auto curve = mHistory.redo()) showCurveFromHistory(std::move(*curve));
}

void MirelExtensionMainView::showCurveFromHistory(std::vector<CurveControlPoint> curve) {
    mCurvePoints = std::move(curve);
    curvePointsChanged();
    sendCurveToAudioUnit();
}

// Keys reach the panel after the focused view (the save dialog's text field keeps every key it
// is given) and its parents passed them on.
bool MirelExtensionMainView::keyPressed(const ui::KeyEvent& event) {
    if (event.isControlChord('y') || (event.isControlChord('z') && event.modifiers.shift)) {
        redoCurveEdit();
        return true;
    }
    if (event.isControlChord('z')) {
        undoCurveEdit();
        return true;
    }
    return false;
}

// A poll that brings what the canvas already shows (no snapshot again, or the same ratings)
// leaves it alone; a new tint redraws the whole canvas, which takes the backdrop along.
void MirelExtensionMainView::pollClassification() {
    std::optional<std::vector<float>> polled = mAudioUnit ? mAudioUnit->getClassificationSnapshot() : std::nullopt;
    if (polled == mClassificationData) return;
    mClassificationData = std::move(polled);
    mCanvas->inputs.classificationData = mClassificationData;
    takeBackdropIntoCanvas();
}

void MirelExtensionMainView::setShowPresetBrowser(bool show) {
    if (show == showPresetBrowser()) return;
    if (!show) {
        removeChild(mBrowserOverlay.get());
        mBrowserOverlay.reset();
        return;
    }
    auto browser = std::make_shared<PresetBrowserView>(
        *mPresetManager, [this](const PresetManager::Preset& preset) { loadPresetIntoEditor(preset); },
        [this] { setShowPresetBrowser(false); });
    mBrowserOverlay = std::make_shared<ui::OverlayView>(
        browser, ui::Colour{0.0, 0.0, 0.0, browserDimOpacity}, [browser = browser.get()](ui::Size overlay) {
            const ui::Size size = browser->preferredSize();
            return ui::Rect{overlay.width - browserInsetRight - size.width, browserInsetTop, size.width, size.height};
        });
    mBrowserOverlay->onDismiss = [this] { setShowPresetBrowser(false); };
    browser->onSizeChange = [this] { mBrowserOverlay->layout(); }; // a delete shortens it
    addChild(mBrowserOverlay);
    mBrowserOverlay->setFrame(bounds());
}

void MirelExtensionMainView::setShowSaveDialog(bool show) {
    if (show == showSaveDialog()) return;
    if (!show) {
        removeChild(mSaveOverlay.get());
        mSaveOverlay.reset();
        return;
    }
    auto dialog = std::make_shared<PresetSaveDialog>(
        "", [this](const std::string& name) { saveCurrentCurve(name); }, [this] { setShowSaveDialog(false); });
    mSaveOverlay = std::make_shared<ui::OverlayView>(
        dialog, ui::Colour{0.0, 0.0, 0.0, saveDialogDimOpacity}, [dialog = dialog.get()](ui::Size overlay) {
            const ui::Size size = dialog->preferredSize();
            return ui::Rect{(overlay.width - size.width) / 2.0, (overlay.height - size.height) / 2.0, size.width,
                            size.height};
        });
    mSaveOverlay->onDismiss = [this] { setShowSaveDialog(false); };
    addChild(mSaveOverlay);
    mSaveOverlay->setFrame(bounds());
}

void MirelExtensionMainView::advanceFrame(double seconds) {
    // Only what moves is drawn again: the canvas every frame, the whole panel when the backdrop
    // moves on, the top bar while its selection pill slides or when its tooltip appears.
    mCanvas->advanceFrame(seconds);
    if (mLastBackdropFrame < 0.0 || seconds - mLastBackdropFrame >= backdropFrameInterval) {
        mLastBackdropFrame = seconds;
        stepBackdrop();
    }
    mTopBar->advanceFrame(mClock());
}

// Between two steps the circles move by a fraction of a point and their colours rarely change
// by a level: only the rings their edges sweep are drawn again, unless a colour changed.
void MirelExtensionMainView::stepBackdrop() {
    const std::array<ui::Disc, 2> shown = glowCircles(bounds().size(), mBackdropTime);
    mBackdropTime = secondsSinceReferenceDate();
    const std::array<ui::Disc, 2> next = glowCircles(bounds().size(), mBackdropTime);
    for (const ui::Rect& band : backdropBands())
        for (const ui::Rect& part : ui::discChanges(band, shown, next, kCircleEdgeReach)) setNeedsDisplay(part);
    if (mBackdropTime - mCanvasBackdropTime >= canvasBackdropInterval) takeBackdropIntoCanvas();
}

void MirelExtensionMainView::takeBackdropIntoCanvas() {
    mCanvasBackdropTime = mBackdropTime;
    mCanvas->inputs.underlayKey = ui::layerKey(ui::kLayerKeySeed, mCanvasBackdropTime);
    mCanvas->setNeedsDisplay();
}

std::array<ui::Rect, 2> MirelExtensionMainView::backdropBands() const {
    const ui::Rect canvas = mCanvas->frame();
    const double canvasBottom = canvas.y + canvas.height;
    return {{{0.0, 0.0, bounds().width, canvas.y}, {0.0, canvasBottom, bounds().width, bounds().height - canvasBottom}}};
}

void MirelExtensionMainView::layout() {
    const ui::Size size = bounds().size();
    const double canvasHeight = size.height - TopBarView::height - ControlsStripView::height;
    mTopBar->setFrame({0.0, 0.0, size.width, TopBarView::height});
    mCanvas->setFrame({0.0, TopBarView::height, size.width, canvasHeight});
    mStrip->setFrame({0.0, size.height - ControlsStripView::height, size.width, ControlsStripView::height});
    if (mBrowserOverlay) mBrowserOverlay->setFrame(bounds());
    if (mSaveOverlay) mSaveOverlay->setFrame(bounds());
}

// Most of a row of the backdrop is one colour between the circles' edges: set so, it costs a
// fraction of a fill of the ground and one of each circle through Cairo.
bool MirelExtensionMainView::drawBackdrop(ui::Graphics& graphics, double time, ui::DiscEdge edge,
                                          const ui::RowColour& veil) const {
    const std::array<ui::Disc, 2> circles = glowCircles(bounds().size(), time);
    if (ui::fillDiscsOverGround(graphics, bounds(), controls::background, circles, edge, veil)) return bool(veil);
    graphics.save();
    graphics.fill(ui::Path().addRect(bounds()), controls::background);
    graphics.setFastAntialias(true); // faint and redrawn 30 times a second
    for (const ui::Disc& circle : circles)
        graphics.fill(ui::Path().addCircle(circle.centre, circle.radius), circle.colour);
    graphics.restore();
    return false;
}

// Under the canvas the canvas itself paints the backdrop, kept in one opaque image with its
// background (see the canvas's underlay). The bands above and below it are drawn straight into
// the window: each of the backdrop's steps draws them once, so an image kept of them would
// only add a copy.
void MirelExtensionMainView::draw(ui::Graphics& graphics) {
    graphics.clipRect(bounds()); // the panel's content stays inside its 900 x 600
    for (const ui::Rect& band : backdropBands()) {
        graphics.save();
        graphics.clipRect(band);
        drawBackdrop(graphics, mBackdropTime, ui::DiscEdge::antialiased);
        graphics.restore();
    }
}

} // namespace mirel
