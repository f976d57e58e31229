// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The editor's root view without a window: what it sends to the effect and when, the mode as
// one gesture, the classification poll while on screen, the overlays with their dimmers, the
// dirty marker on the preset button, undo and redo of curve edits; and that drawing only what it reports changed keeps
// the window's pixels what a whole drawing gives.
#include "support/FakeEditorAudioUnit.h"
#include "support/ManualScheduler.h"
#include "plugin/MirelCurveConstants.h"
#include "editor/MirelExtensionMainView.h"
#include "ui/OffscreenWindow.h"
#include "editor/parameters/ObservableAUParameter.h"
#include "ui/PointerRouter.h"
#include "editor/topbar/PresetBrowserView.h"
#include "editor/topbar/PresetSaveDialog.h"
#include "plugin/SortedCurve.h"
#include "ui/Window.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace mirel {
namespace {

using Type = AUParameterAutomationEventType;
using namespace std::chrono_literals;

constexpr auto kBackdropDrift = 250ms;


struct ModeEvent {
    AUValue value;
    Type type;
    friend bool operator==(const ModeEvent&, const ModeEvent&) = default;
};

/// Pixels that differ between two images of the same size.
int differingPixels(cairo_surface_t* a, cairo_surface_t* b) {
    int count = 0;
    const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
    for (int y = 0; y < height; ++y) {
        const auto* rowA = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) +
                                                             y * cairo_image_surface_get_stride(a));
        const auto* rowB = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) +
                                                             y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < width; ++x) count += rowA[x] != rowB[x];
    }
    return count;
}

class MainViewTest : public ::testing::Test {
protected:
    MainViewTest() {
        unit->tree->tokenByAddingParameterAutomationObserver([this](AUParameterAddress address, AUValue value, Type type) {
            if (unit->tree->parameterWithAddress(address)->identifier() == "mode") modeEvents.push_back({value, type});
        });
    }

    std::shared_ptr<MirelExtensionMainView> makeView(std::shared_ptr<AudioUnitEditorInterface> effect) {
        auto mirror = std::make_shared<ObservableAUParameterGroup>(
            *unit->tree, [this](std::function<void()> work) { scheduler.post(std::move(work)); });
        auto made = std::make_shared<MirelExtensionMainView>(
            mirror, std::move(effect),
            MirelExtensionMainView::Services{scheduler, [this] { return now; },
                                             std::make_unique<PresetManager>(PreferenceStore(presetsFolder.path()))});
        made->setFrame({0.0, 0.0, MirelExtensionMainView::width, MirelExtensionMainView::height});
        router.setRoot(made.get());
        return made;
    }

    void click(ui::Point at) {
        router.press(at, 1, {}, clickTime += 1.0);
        router.release(at, 1, {});
    }
    static ui::Point centreOf(const ui::View& view) {
        return view.toWindow({view.bounds().width / 2.0, view.bounds().height / 2.0});
    }

    test::TemporaryDirectory presetsFolder;
    test::ManualScheduler scheduler;
    std::shared_ptr<test::FakeEditorAudioUnit> unit = std::make_shared<test::FakeEditorAudioUnit>();
    std::vector<ModeEvent> modeEvents;
    ui::PointerRouter router;
    double now = 100.0;
    double clickTime = 0.0;
};

TEST_F(MainViewTest, ComingOnScreenTakesTheEffectsCurveSendsItBackAndOnlyThenPolls) {
    struct Case {
        const char* name;
        std::vector<CurvePoint> published;
        std::vector<CurvePoint> expectedSent;
    };
    const std::vector<CurvePoint> defaults = kernelCurve(MirelCurveConstants::defaultPoints());
    const std::vector<CurvePoint> restored{{80.0f, 900.0f}, {300.0f, 100.0f}};
    for (const Case& c : {Case{"fresh effect without a curve", {}, defaults},
                          Case{"restored curve, sent back unchanged", restored, restored},
                          Case{"a single point", {{1000.0f, 500.0f}}, {{1000.0f, 500.0f}}}}) {
        SCOPED_TRACE(c.name);
        unit->publishedCurve = c.published;
        unit->sentCurves.clear();
        auto view = makeView(unit);
        EXPECT_TRUE(unit->sentCurves.empty()) << "nothing is sent before the view is on screen";
        EXPECT_TRUE(scheduler.timers.empty());
        view->appear();
        ASSERT_EQ(unit->sentCurves.size(), 1u);
        EXPECT_EQ(unit->sentCurves[0], c.expectedSent);
        ASSERT_EQ(scheduler.timers.size(), 1u);
        EXPECT_EQ(scheduler.timers.begin()->second.interval, 0.1);
        view->disappear();
        EXPECT_TRUE(scheduler.timers.empty());
        EXPECT_TRUE(scheduler.frames.empty());
    }
}

TEST_F(MainViewTest, TheCurveGoesOutSortedWhileTheEditorsOwnListKeepsItsOrder) {
    unit->publishedCurve = {{5000.0f, 10.0f}, {50.0f, 20.0f}, {500.0f, 30.0f}};
    auto view = makeView(unit);
    view->appear();
    EXPECT_EQ(unit->sentCurves.back(), (std::vector<CurvePoint>{{50.0f, 20.0f}, {500.0f, 30.0f}, {5000.0f, 10.0f}}));
    ASSERT_EQ(view->curvePoints().size(), 3u);
    EXPECT_EQ(view->curvePoints()[0].freq, 5000.0f);
}

TEST_F(MainViewTest, WithoutAnEffectNothingIsSentAndEveryPollClearsTheTint) {
    auto view = makeView(nullptr);
    view->appear();
    EXPECT_EQ(view->curvePoints().size(), MirelCurveConstants::defaultPoints().size());
    scheduler.fireTimers();
    EXPECT_FALSE(view->classificationData());
    view->changeMode(SpectralMode::freeze); // still edits the parameter
    EXPECT_EQ(modeEvents.size(), 2u);
}

TEST_F(MainViewTest, EachPollTakesTheNewestSnapshotOrClearsTheTintWhenThereIsNone) {
    auto view = makeView(unit);
    view->appear();
    unit->snapshots.push_back(std::vector<float>(1025, 0.75f));
    scheduler.fireTimers();
    ASSERT_TRUE(view->classificationData());
    EXPECT_EQ(view->classificationData()->size(), 1025u);
    EXPECT_TRUE(view->canvas()->inputs.classificationData);
    scheduler.fireTimers();
    EXPECT_FALSE(view->classificationData());
    EXPECT_FALSE(view->canvas()->inputs.classificationData);
}

TEST_F(MainViewTest, AModeChoiceIsOneTouchAndReleaseEvenWhenAlreadySelected) {
    auto view = makeView(unit);
    EXPECT_EQ(view->currentMode(), SpectralMode::delay);
    view->topBar()->clickMode(SpectralMode::freeze);
    EXPECT_EQ(modeEvents, (std::vector<ModeEvent>{{1.0f, Type::touch}, {1.0f, Type::release}}));
    EXPECT_EQ(view->currentMode(), SpectralMode::freeze);
    EXPECT_EQ(view->canvas()->inputs.mode, SpectralMode::freeze);
    modeEvents.clear();
    view->topBar()->clickMode(SpectralMode::freeze);
    EXPECT_EQ(modeEvents, (std::vector<ModeEvent>{{1.0f, Type::touch}, {1.0f, Type::release}}));
}

TEST_F(MainViewTest, TheTopBarShowsTheModeTheEffectRunsAndFollowsTheHostWithoutSendingBack) {
    // The host's own change is told to every observer; the editor must add nothing to it.
    const auto hostSetsMode = [this](float value) {
        for (const auto& parameter : unit->tree->allParameters())
            if (parameter->identifier() == "mode") parameter->setValue(value);
        const size_t told = modeEvents.size();
        scheduler.drain();
        EXPECT_EQ(modeEvents.size(), told) << "nothing the host set goes back to it";
    };
    hostSetsMode(1.0f);
    auto view = makeView(unit);
    const TopBarView& bar = *view->topBar();
    EXPECT_EQ(view->currentMode(), SpectralMode::freeze) << "a reopened editor shows the running mode";
    EXPECT_EQ(bar.selectionPillFrame(now), bar.modeButtonFrame(SpectralMode::freeze)) << "in place, no slide";

    struct Case {
        float hostValue;
        SpectralMode shown;
    };
    for (const Case& c : {Case{2.0f, SpectralMode::scatter}, Case{0.4f, SpectralMode::delay},
                          Case{0.5f, SpectralMode::freeze}, Case{NAN, SpectralMode::freeze}}) {
        SCOPED_TRACE(c.hostValue);
        hostSetsMode(c.hostValue);
        EXPECT_EQ(view->currentMode(), c.shown);
        EXPECT_EQ(view->canvas()->inputs.mode, c.shown);
    }
    now += 1.0;
    hostSetsMode(2.0f);
    EXPECT_TRUE(bar.isPillMoving(now)) << "a host change slides the pill like a click";
    EXPECT_EQ(bar.selectionPillFrame(now + TopBarView::pillSlideSeconds), bar.modeButtonFrame(SpectralMode::scatter));
}

TEST_F(MainViewTest, AnEffectWhoseCurveIsOnItsWayIsWaitedForAndNeverOverwritten) {
    unit->curveDelivered = false;
    auto view = makeView(unit);
    view->appear();
    EXPECT_TRUE(view->isAwaitingCurve());
    EXPECT_TRUE(view->curvePoints().empty()) << "no default curve shown meanwhile";
    EXPECT_TRUE(view->canvas()->inputs.awaitingCurve);
    click(view->canvas()->toWindow({600.0, 300.0}));
    EXPECT_TRUE(view->curvePoints().empty()) << "no point can be added";
    view->saveCurrentCurve("Nothing yet");
    EXPECT_TRUE(view->presetManager().userPresets().empty());
    EXPECT_TRUE(unit->sentCurves.empty());
    ASSERT_EQ(scheduler.timers.size(), 1u) << "the poll runs while waiting";

    // Much later the answer comes: taken, named after the preset holding it, not sent back.
    const auto& shimmer = PresetManager::factoryPresets()[1];
    unit->publishedCurve = kernelCurve(shimmer.points);
    unit->curveDelivered = true;
    view->effectCurveArrived();
    EXPECT_FALSE(view->isAwaitingCurve());
    EXPECT_FALSE(view->canvas()->inputs.awaitingCurve);
    EXPECT_EQ(kernelCurve(view->curvePoints()), unit->publishedCurve);
    EXPECT_EQ(view->topBar()->presetButtonText(), "Shimmer Wash");
    EXPECT_TRUE(unit->sentCurves.empty());
}

TEST_F(MainViewTest, ACurveChangedOutsideTheEditorShowsWithThePresetItBelongsTo) {
    auto view = makeView(unit);
    view->appear();
    const size_t sentOnScreen = unit->sentCurves.size();
    struct Case {
        const char* name;
        std::vector<CurvePoint> outside;
        const char* shownName;
    };
    const auto& factory = PresetManager::factoryPresets();
    // A user's preset keeps its points in the order they were drawn; the effect holds them sorted.
    view->presetManager().savePreset("Mine", {CurveControlPoint::make(9000.0f, 40.0f), CurveControlPoint::make(90.0f, 400.0f)});
    for (const Case& c : {Case{"a host's preset", kernelCurve(factory[2].points), "Granular Haze"},
                          Case{"a state of no preset", {{50.0f, 100.0f}, {5000.0f, 900.0f}}, "Granular Haze *"},
                          Case{"a user's preset", {{90.0f, 400.0f}, {9000.0f, 40.0f}}, "Mine"},
                          Case{"the default curve again", kernelCurve(factory[0].points), "Init"}}) {
        SCOPED_TRACE(c.name);
        unit->sentCurves.clear();
        unit->publishedCurve = c.outside;
        view->effectCurveArrived();
        EXPECT_EQ(kernelCurve(view->curvePoints()), c.outside);
        EXPECT_EQ(view->topBar()->presetButtonText(), c.shownName);
        EXPECT_TRUE(unit->sentCurves.empty()) << "nothing sent back";
    }
    EXPECT_GE(sentOnScreen, 1u);
}

TEST_F(MainViewTest, OverlaysOpenOverTheirDimmersAndCloseOnlyFromOutside) {
    auto view = makeView(unit);
    click(centreOf(*view->topBar()->presetButton()));
    ASSERT_TRUE(view->showPresetBrowser());
    EXPECT_EQ(view->browserOverlay()->dimColour().a, 0.3);
    const ui::Rect panel = view->browserOverlay()->content()->frame();
    EXPECT_EQ(panel.x + panel.width, MirelExtensionMainView::width - 16.0);
    EXPECT_EQ(panel.y, 48.0);

    click({panel.x + 20.0, panel.y + 8.0}); // the browser's header
    EXPECT_TRUE(view->showPresetBrowser());
    click(centreOf(*view->topBar()->saveButton())); // under the dimmer: the bar cannot be reached
    EXPECT_FALSE(view->showSaveDialog());
    EXPECT_FALSE(view->showPresetBrowser());

    click(centreOf(*view->topBar()->saveButton()));
    ASSERT_TRUE(view->showSaveDialog());
    EXPECT_EQ(view->saveDialogOverlay()->dimColour().a, 0.4);
    const ui::Rect dialog = view->saveDialogOverlay()->content()->frame();
    EXPECT_NEAR(dialog.x + dialog.width / 2.0, MirelExtensionMainView::width / 2.0, 1e-9);
    EXPECT_NEAR(dialog.y + dialog.height / 2.0, MirelExtensionMainView::height / 2.0, 1e-9);
    click({dialog.x + 4.0, dialog.y + 4.0});
    EXPECT_TRUE(view->showSaveDialog());
    click({10.0, 590.0});
    EXPECT_FALSE(view->showSaveDialog());
}

TEST_F(MainViewTest, TheDirtyMarkerFollowsEditsAndLoadsAndTheLoadReachesTheEffectOnce) {
    auto view = makeView(unit);
    view->appear();
    EXPECT_EQ(view->topBar()->presetButtonText(), "Init");

    // A new point added with a press on empty canvas.
    click(view->canvas()->toWindow({600.0, 300.0}));
    EXPECT_EQ(view->topBar()->presetButtonText(), "Init *");

    click(centreOf(*view->topBar()->presetButton()));
    auto& browser = static_cast<PresetBrowserView&>(*view->browserOverlay()->content());
    const size_t sentBefore = unit->sentCurves.size();
    click(centreOf(*browser.loadButton("Shimmer Wash")));
    EXPECT_FALSE(view->showPresetBrowser()) << "a load closes the browser";
    EXPECT_EQ(view->topBar()->presetButtonText(), "Shimmer Wash");
    EXPECT_EQ(unit->sentCurves.size(), sentBefore + 1);
    EXPECT_EQ(unit->sentCurves.back(), kernelCurve(PresetManager::factoryPresets()[1].points));
}

// ---- Undo and redo of curve edits ------------------------------------------------------------

constexpr ui::Modifiers kControl{.control = true};
constexpr ui::Modifiers kControlShift{.shift = true, .control = true};
const ui::KeyEvent kUndo{"", 'z', kControl};
const ui::KeyEvent kRedo{"", 'Z', kControlShift};
const ui::KeyEvent kRedoY{"", 'y', kControl};

class UndoTest : public MainViewTest {
protected:
    void SetUp() override {
        unit->sentCurves.clear(); // the fake effect would hand a new editor the curve sent last
        view = makeView(unit);
        view->appear();
    }
    /// A curve point's or a canvas location's place in the window.
    ui::Point onCanvas(ui::Point canvasLocation) const { return view->canvas()->toWindow(canvasLocation); }
    ui::Point pointInWindow(size_t index) const {
        return onCanvas(view->canvas()->geometry().pointPosition(view->curvePoints()[index]));
    }
    void dragBy(ui::Point from, double dx, double dy) {
        router.press(from, 1, {}, clickTime += 1.0);
        router.move({from.x + dx / 2.0, from.y + dy / 2.0}, {});
        router.move({from.x + dx, from.y + dy}, {});
        router.release({from.x + dx, from.y + dy}, 1, {});
    }
    std::vector<CurvePoint> shown() const { return kernelCurve(view->curvePoints()); }
    std::string mark() const { return view->topBar()->presetButtonText(); }

    std::shared_ptr<MirelExtensionMainView> view;
};

TEST_F(UndoTest, EachFinishedEditIsOneStepUndoneAndRedoneLikeAnEdit) {
    struct Case {
        const char* name;
        std::function<void()> edit;
        const char* markAfterUndo;
    };
    const Case cases[] = {
        {"add", [&] { click(onCanvas({600.0, 300.0})); }, "Init"},
        {"drag", [&] { dragBy(pointInWindow(2), 30.0, 40.0); }, "Init"},
        {"delete by right-click",
         [&] {
             router.press(pointInWindow(3), 3, {}, clickTime += 1.0);
             router.release(pointInWindow(3), 3, {});
         },
         "Init"},
        {"delete by double click",
         [&] {
             const ui::Point p = pointInWindow(1);
             router.press(p, 1, {}, clickTime += 1.0);
             router.release(p, 1, {});
             router.press(p, 1, {}, clickTime += 0.1);
             router.release(p, 1, {});
         },
         "Init"},
        {"delete in the bottom zone", [&] { dragBy(pointInWindow(2), 0.0, 400.0); }, "Init"},
        {"preset load",
         [&] { view->loadPresetIntoEditor(PresetManager::factoryPresets()[1]); },
         "Shimmer Wash *"}, // the curve from before, no longer the loaded preset's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(); // a fresh editor on the default curve
        const std::vector<CurvePoint> before = shown();
        c.edit();
        const std::vector<CurvePoint> after = shown();
        ASSERT_NE(after, before);
        const std::string markAfter = mark();
        const size_t sent = unit->sentCurves.size();

        router.key(kUndo);
        EXPECT_EQ(shown(), before);
        ASSERT_EQ(unit->sentCurves.size(), sent + 1) << "undo sends the curve once";
        EXPECT_EQ(unit->sentCurves.back(), before);
        EXPECT_EQ(mark(), c.markAfterUndo);
        router.key(kUndo);
        EXPECT_EQ(shown(), before) << "nothing older";
        EXPECT_EQ(unit->sentCurves.size(), sent + 1);

        router.key(kRedo);
        EXPECT_EQ(shown(), after);
        EXPECT_EQ(unit->sentCurves.back(), after);
        EXPECT_EQ(mark(), markAfter);
        router.key(kUndo);
        router.key(kRedoY);
        EXPECT_EQ(shown(), after) << "Ctrl+Y redoes as well";
        EXPECT_EQ(unit->sentCurves.size(), sent + 4);
    }
}

TEST_F(UndoTest, ADragIsOneStepAndAPressThatChangesNothingIsNone) {
    const std::vector<CurvePoint> initial = shown();
    const ui::Point p = pointInWindow(2);
    router.press(p, 1, {}, clickTime += 1.0);
    for (int step = 1; step <= 5; ++step) router.move({p.x + 4.0 * step, p.y + 6.0 * step}, {});
    router.release({p.x + 20.0, p.y + 30.0}, 1, {});
    const std::vector<CurvePoint> dragged = shown();
    click(pointInWindow(2)); // on the point's own centre: the same values again
    EXPECT_EQ(shown(), dragged);
    router.key(kUndo);
    EXPECT_EQ(shown(), initial) << "one undo takes back the whole drag";
}

TEST_F(UndoTest, ANewEditClearsRedoAndAnOutsideCurveBecomesTheBase) {
    const std::vector<CurvePoint> initial = shown();
    click(onCanvas({600.0, 300.0}));
    router.key(kUndo);
    click(onCanvas({300.0, 200.0}));
    const std::vector<CurvePoint> edited = shown();
    const size_t sent = unit->sentCurves.size();
    router.key(kRedo);
    EXPECT_EQ(shown(), edited) << "the undone add is gone for good";
    EXPECT_EQ(unit->sentCurves.size(), sent);

    // The effect telling the curve the editor shows leaves redo in place.
    router.key(kUndo);
    unit->publishedCurve = initial;
    unit->sentCurves.clear();
    view->effectCurveArrived();
    router.key(kRedo);
    EXPECT_EQ(shown(), edited);

    // One of another curve (a host's preset) is no step, and nothing is left to redo.
    router.key(kUndo);
    const std::vector<CurvePoint> hosts = kernelCurve(PresetManager::factoryPresets()[2].points);
    unit->publishedCurve = hosts;
    unit->sentCurves.clear();
    view->effectCurveArrived();
    router.key(kRedo);
    EXPECT_EQ(shown(), hosts);
    EXPECT_TRUE(unit->sentCurves.empty());
    click(onCanvas({700.0, 100.0}));
    router.key(kUndo);
    EXPECT_EQ(shown(), hosts) << "the host's curve is what the next edit is undone to";
    EXPECT_EQ(mark(), "Granular Haze");
}

TEST_F(UndoTest, NothingIsUndoneWhileWaitingForTheEffectDuringADragOrInTheSaveDialog) {
    // A press and a drag under way: Ctrl+Z waits for the release.
    click(onCanvas({600.0, 300.0}));
    const std::vector<CurvePoint> added = shown();
    const ui::Point p = pointInWindow(2);
    router.press(p, 1, {}, clickTime += 1.0);
    router.move({p.x, p.y + 30.0}, {});
    const std::vector<CurvePoint> dragging = shown();
    router.key(kUndo);
    EXPECT_EQ(shown(), dragging);
    router.release({p.x, p.y + 30.0}, 1, {});
    router.key(kUndo);
    EXPECT_EQ(shown(), added);

    // The save dialog's text field keeps its keys.
    click(centreOf(*view->topBar()->saveButton()));
    auto& dialog = static_cast<PresetSaveDialog&>(*view->saveDialogOverlay()->content());
    click(centreOf(*dialog.textField()));
    router.key(kUndo);
    EXPECT_EQ(shown(), added);
    click({10.0, 590.0});

    // An editor waiting for the effect's curve has nothing to go back to, also after a preset.
    unit->curveDelivered = false;
    auto waiting = makeView(unit);
    waiting->appear();
    router.key(kUndo);
    EXPECT_TRUE(waiting->curvePoints().empty());
    waiting->loadPresetIntoEditor(PresetManager::factoryPresets()[3]);
    const size_t sent = unit->sentCurves.size();
    router.key(kUndo);
    EXPECT_EQ(kernelCurve(waiting->curvePoints()), kernelCurve(PresetManager::factoryPresets()[3].points));
    EXPECT_EQ(unit->sentCurves.size(), sent);
}

TEST_F(MainViewTest, SavingTypedNamesAndDeletingThemUpdatesTheBrowser) {
    auto view = makeView(unit);
    view->appear();
    const auto openBrowser = [&]() -> PresetBrowserView& {
        if (!view->showPresetBrowser()) click(centreOf(*view->topBar()->presetButton()));
        return static_cast<PresetBrowserView&>(*view->browserOverlay()->content());
    };
    EXPECT_EQ(PresetBrowserView::entries(view->presetManager()).size(), 5u) << "FACTORY and four rows";
    EXPECT_FALSE(openBrowser().deleteButton("Init"));
    click({10.0, 590.0});

    click(centreOf(*view->topBar()->saveButton()));
    auto& dialog = static_cast<PresetSaveDialog&>(*view->saveDialogOverlay()->content());
    click(centreOf(*dialog.saveButton()));
    EXPECT_TRUE(view->showSaveDialog()) << "an empty name saves nothing";
    click(centreOf(*dialog.textField()));
    router.key({" ", ' ', {}});
    click(centreOf(*dialog.saveButton()));
    EXPECT_FALSE(view->showSaveDialog());
    ASSERT_EQ(view->presetManager().userPresets().size(), 1u);
    EXPECT_EQ(view->presetManager().userPresets()[0].name, " ");

    const auto lines = PresetBrowserView::entries(view->presetManager());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5].title, "USER");
    EXPECT_TRUE(lines[6].isCurrent) << "the saved preset is the current one";
    click(centreOf(*openBrowser().deleteButton(" ")));
    EXPECT_TRUE(view->showPresetBrowser()) << "a delete leaves the browser open";
    EXPECT_EQ(PresetBrowserView::entries(view->presetManager()).size(), 5u) << "the USER header goes with its last row";
}

TEST_F(MainViewTest, TheOpenBrowserFitsItsRowsAtOnceAfterEachDelete) {
    auto view = makeView(unit);
    for (const char* name : {"One", "Two", "Three"}) view->presetManager().savePreset(name, view->curvePoints());
    const auto browserFrame = [&] { return view->browserOverlay()->content()->frame(); };
    const auto freshHeight = [&] {
        view->setShowPresetBrowser(false);
        view->setShowPresetBrowser(true);
        return browserFrame().height;
    };
    view->setShowPresetBrowser(true);
    double before = browserFrame().height;
    for (const char* name : {"Two", "One", "Three"}) {
        SCOPED_TRACE(name);
        auto& browser = static_cast<PresetBrowserView&>(*view->browserOverlay()->content());
        click(centreOf(*browser.deleteButton(name)));
        ASSERT_TRUE(view->showPresetBrowser());
        const ui::Rect shown = browserFrame();
        EXPECT_LT(shown.height, before);
        EXPECT_EQ(shown.height, browser.preferredSize().height);
        EXPECT_EQ(shown.x + shown.width, MirelExtensionMainView::width - MirelExtensionMainView::browserInsetRight);
        EXPECT_EQ(shown.height, freshHeight()) << "as tall as the browser opened afresh";
        before = shown.height;
    }
}

TEST_F(MainViewTest, ThePillSlidesOverTheMiddleButtonToTheThirdIn025Seconds) {
    auto view = makeView(unit);
    const TopBarView& bar = *view->topBar();
    const ui::Rect from = bar.modeButtonFrame(SpectralMode::delay);
    const ui::Rect to = bar.modeButtonFrame(SpectralMode::scatter);
    const ui::Rect middle = bar.modeButtonFrame(SpectralMode::freeze);
    EXPECT_EQ(bar.selectionPillFrame(now), from);
    view->topBar()->clickMode(SpectralMode::scatter);
    EXPECT_EQ(bar.selectionPillFrame(now), from);
    const ui::Rect halfway = bar.selectionPillFrame(now + 0.125);
    const double centre = halfway.x + halfway.width / 2.0;
    EXPECT_GT(centre, middle.x);
    EXPECT_LT(centre, middle.x + middle.width);
    EXPECT_LT(bar.selectionPillFrame(now + 0.05).x - from.x, halfway.x - from.x - (bar.selectionPillFrame(now + 0.05).x - from.x))
        << "eased in: slower at the start";
    EXPECT_EQ(bar.selectionPillFrame(now + 0.25), to);
}

TEST(PresetButtonTitle, MarksUnsavedChangesWithAStar) {
    EXPECT_EQ(presetButtonTitle("Init", true), "Init *");
    EXPECT_EQ(presetButtonTitle("Init", false), "Init");
    EXPECT_EQ(presetButtonTitle("A rather long preset name", true), "A rather long preset name *");
}

} // namespace
} // namespace mirel

namespace mirel {
namespace {

// The canvas asks for only the band its curve and particles move in, and the backdrop's steps
// for the rings its circles' edges sweep in the bars above and below it: stale pixels anywhere
// would show here as a difference from drawing the whole editor afresh in the same state, at
// one and at two pixels per point.
TEST_F(MainViewTest, DrawingOnlyWhatChangedLeavesTheSamePixelsAsAWholeDrawing) {
    struct Step {
        const char* name;
        std::function<void(MirelExtensionMainView&)> change;
    };
    const std::vector<float> steady(1025, 0.9f), mixed = [] {
        std::vector<float> ratings(1025);
        for (size_t bin = 0; bin < ratings.size(); ++bin) ratings[bin] = float(0.5 + 0.5 * std::sin(double(bin) * 0.05));
        return ratings;
    }();
    for (const auto& parameter : unit->tree->allParameters())
        if (parameter->identifier() == "lfoDepth") parameter->setValue(60.0f); // a deep bulge: a tall band
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto view = makeView(unit);
        ui::OffscreenWindow window({MirelExtensionMainView::width, MirelExtensionMainView::height}, scale);
        window.setRootView(view);
        view->appear();
        double seconds = 10.0;
        for (const Step& step : {
                 Step{"curve breathing, particles flowing", [](MirelExtensionMainView&) {}},
                 // The glow follows the wall clock: a quarter of a second moves its circles by a point
                 // or so, and may change their colours by a level.
                 Step{"the backdrop drifts", [](MirelExtensionMainView&) { std::this_thread::sleep_for(kBackdropDrift); }},
                 Step{"a tint arrives", [&](MirelExtensionMainView&) { unit->snapshots.push_back(mixed); scheduler.fireTimers(); }},
                 Step{"the tint changes", [&](MirelExtensionMainView&) { unit->snapshots.push_back(steady); scheduler.fireTimers(); }},
                 Step{"scatter mode", [](MirelExtensionMainView& v) { v.changeMode(SpectralMode::scatter); }},
                 Step{"freeze mode", [](MirelExtensionMainView& v) { v.changeMode(SpectralMode::freeze); }},
             }) {
            SCOPED_TRACE(step.name);
            step.change(*view);
            for (int frame = 0; frame < 20; ++frame) {
                scheduler.runFrame(seconds += 1.0 / 60.0);
                window.paint();
            }
            cairo_surface_t* whole =
                ui::renderToImage(*view, {MirelExtensionMainView::width, MirelExtensionMainView::height}, scale);
            EXPECT_EQ(differingPixels(window.buffer(), whole), 0);
            cairo_surface_destroy(whole);
        }
        view->disappear();
    }
}

} // namespace
} // namespace mirel
