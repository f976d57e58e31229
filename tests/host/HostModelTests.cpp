// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The host model, its window content and the play engine around a real out-of-process effect
// (the bridge, the plug-in from the build tree, no editor so no display): the texts before and
// after loading, validation results and their badge, the crashed state when the bridge dies,
// playback and MIDI before a unit is there.
#include "model/AudioUnitHostModel.h"
#include "windows/ContentView.h"
#include "windows/GenericParameterView.h"
#include "ui/Window.h"
#include "windows/HostStyle.h"
#include "support/ManualScheduler.h"
#include "windows/PlayButton.h"
#include "ui/SelectableTextView.h"
#include "windows/ValidationSheet.h"
#include "windows/ValidationView.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "support/ClipboardClient.h"
#include "support/XvfbServer.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace mirel::test {
namespace {

using namespace mirel::host;

struct FakeValidator {
    std::string output; ///< printed as it is
    int exitStatus;
};

ui::PointerEvent pressAt(double x, double y) {
    ui::PointerEvent event;
    event.location = {x, y};
    return event;
}

std::filesystem::path writeValidator(const std::filesystem::path& folder, const FakeValidator& fake) {
    const std::filesystem::path script = folder / "fake-validate";
    std::ofstream(script) << "#!/bin/sh\nprintf '" << fake.output << "'\nexit " << fake.exitStatus << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

bool inside(ui::Rect part, ui::Size window) {
    return part.x >= 0.0 && part.y >= 0.0 && part.x + part.width <= window.width && part.y + part.height <= window.height;
}

/// Every part of the content, as it is laid out now, lies inside the window.
void expectEveryPartInside(const ContentView& content) {
    const ui::Size window{style::kWindowWidth, style::kWindowHeight};
    for (const auto& child : content.children()) EXPECT_TRUE(inside(child->frame(), window));
}

/// A copy of the plug-in's bundle whose libraries are text files, so that no library loads.
std::filesystem::path writeBrokenBundle(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "broken-lv2";
    const std::filesystem::path bundle = path / "MirelExtension.lv2";
    std::filesystem::create_directories(bundle);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MIREL_LV2_PATH) / "MirelExtension.lv2")) {
        const std::filesystem::path target = bundle / entry.path().filename();
        if (entry.path().extension() == ".so")
            std::ofstream(target) << "not a library\n";
        else
            std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing);
    }
    return path;
}

ui::Colour pixelAt(cairo_surface_t* image, int x, int y) {
    cairo_surface_flush(image);
    const unsigned char* row = cairo_image_surface_get_data(image) + ptrdiff_t(y) * cairo_image_surface_get_stride(image);
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + ptrdiff_t(x) * 4, sizeof pixel);
    const auto channel = [pixel](int shift) { return double((pixel >> shift) & 0xff) / 255.0; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

bool sameColour(ui::Colour a, ui::Colour b) {
    constexpr double kOneStep = 1.0 / 255.0;
    return std::abs(a.r - b.r) <= kOneStep && std::abs(a.g - b.g) <= kOneStep && std::abs(a.b - b.b) <= kOneStep;
}

TEST(ContentLayout, EveryPartFitsTheWindowInEveryState) {
    const ui::Size window{style::kWindowWidth, style::kWindowHeight};
    constexpr int kStates = 1 << 4; // every combination of the four flags
    for (int state = 0; state < kStates; ++state) {
        const bool crashed = state & 1, showsEditor = state & 2, audio = state & 4, midi = state & 8;
        SCOPED_TRACE("crashed " + std::to_string(crashed) + ", editor " + std::to_string(showsEditor) + ", audio " +
                     std::to_string(audio) + ", MIDI " + std::to_string(midi));
        const ContentLayout layout = ContentLayout::make(window, crashed, showsEditor, audio, midi);
        double bottom = 0.0;
        for (const ui::Rect& part : {layout.title, layout.badge, layout.editor, layout.message, layout.playbackLabel,
                                     layout.playButton, layout.midiLabel}) {
            if (part.width <= 0.0 || part.height <= 0.0) continue;
            EXPECT_TRUE(inside(part, window));
            bottom = std::max(bottom, part.y + part.height);
        }
        EXPECT_LE(bottom + ContentView::margin, window.height) << "the empty space below everything";
        const bool editor = showsEditor && !crashed;
        EXPECT_EQ(layout.editor.width, editor ? style::kEditorWidth : 0.0);
        EXPECT_EQ(layout.editor.height, editor ? style::kEditorHeight : 0.0);
        EXPECT_GE(layout.editor.y, editor ? layout.badge.y + layout.badge.height + ContentView::margin : 0.0);
        EXPECT_EQ(layout.message.height, !crashed && !showsEditor ? style::kMessageMinimumHeight : 0.0);
        EXPECT_EQ(layout.playButton.width > 0.0, audio);
        EXPECT_EQ(layout.midiLabel.width > 0.0, midi);
    }
}

class HostModel : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LV2_PATH", MIREL_LV2_PATH, 1);
        setenv("JACK_DEFAULT_SERVER", "mirel-no-such-server", 1); // no audio device is found
        folder = std::filesystem::path(::testing::TempDir()) / ("mirel-host-model-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        content.reset();
        model.reset();
        validation.reset();
    }

    void makeModel(const FakeValidator& fake, const std::string& type = "aufx") {
        validation = std::make_unique<ComponentValidation>(writeValidator(folder, fake));
        // An output device no machine has, so that playback never reaches real hardware.
        const AudioOutputChoice output{"alsa", "mirel-no-such-device"};
        auto engine = std::make_unique<SimplePlayEngine>(
            PlayEngineSettings{output, MIREL_SYNTH_SOUND, MIREL_BRIDGE, false}, scheduler, notifications, nullptr);
        model = std::make_unique<AudioUnitHostModel>(std::move(engine), scheduler, notifications, *validation,
                                                     [] { return 0UL; }, type, "mirl", "Zvel");
        content = std::make_shared<ContentView>(*model, nullptr);
        content->setFrame({0.0, 0.0, style::kWindowWidth, style::kWindowHeight});
    }

    /// Runs the main thread's work until `done` or about `seconds` passed.
    template <typename Condition>
    bool runUntil(Condition done, double seconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            scheduler.drain();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool loadAndValidate() {
        return runUntil([this] { return model->currentValidationData.get().has_value(); });
    }

    std::filesystem::path folder;
    ManualScheduler scheduler;
    NotificationCenter notifications;
    std::unique_ptr<ComponentValidation> validation;
    std::unique_ptr<AudioUnitHostModel> model;
    std::shared_ptr<ContentView> content;
};

TEST_F(HostModel, ShowsTheCodesOnceLoadedAndTheValidatorsResult) {
    makeModel({"plug-in: fake\\nresult: PASS (all 9 tests)\\n", 0});
    EXPECT_EQ(content->shownTexts(), (std::vector<std::string>{"-", "No Audio Unit loaded.."}))
        << "no badge and no play button before loading";
    EXPECT_EQ(content->currentLayout().message.width, style::kMessageMinimumWidth);
    EXPECT_FALSE(model->playEngine().beginPlayback()) << "nothing plays before the unit is there";
    EXPECT_FALSE(model->playEngine().isPlaying.get());

    ASSERT_TRUE(loadAndValidate());
    const AudioUnitViewModel& view = model->viewModel.get();
    EXPECT_EQ(view.title, "aufx mirl Zvel");
    EXPECT_EQ(view.message, "Successfully loaded (aufx mirl Zvel)");
    EXPECT_TRUE(view.showAudioControls);
    EXPECT_FALSE(view.showMIDIContols);
    ASSERT_TRUE(view.viewController);
    EXPECT_EQ(view.viewController->kind, AUViewController::Kind::genericParameterView) << "no display, no editor";
    EXPECT_EQ(view.viewController->audioUnit->parameters().size(), 10u);
    EXPECT_EQ(model->validationResult.get(), AudioComponentValidationResult::passed);
    EXPECT_EQ(model->currentValidationData.get(), "plug-in: fake\nresult: PASS (all 9 tests)");
    EXPECT_EQ(content->shownTexts(),
              (std::vector<std::string>{"aufx mirl Zvel", "Validation Passed", "Audio Playback", "Play"}));
    EXPECT_EQ(content->currentLayout().editor.width, style::kEditorWidth);
    expectEveryPartInside(*content);

    // Without an editor of the plug-in's own, the frame shows a slider per parameter.
    const ui::Rect editor = content->currentLayout().editor;
    cairo_surface_t* image = ui::renderToImage(*content, {style::kWindowWidth, style::kWindowHeight});
    const std::filesystem::path artefacts = MIREL_TEST_ARTEFACTS_DIR;
    std::filesystem::create_directories(artefacts);
    cairo_surface_write_to_png(image, (artefacts / "mirel-host-generic-view.png").c_str());
    // The title can be selected (and so copied).
    const ui::Rect title = content->currentLayout().title;
    ui::PointerEvent doubleClick = pressAt(title.x + title.width / 2.0, title.y + title.height / 2.0);
    ui::View* titleView = content->hitTest(doubleClick.location);
    auto* selectable = dynamic_cast<ui::SelectableTextView*>(titleView);
    ASSERT_NE(selectable, nullptr) << "the title is not selectable text";
    doubleClick.location = titleView->fromWindow(doubleClick.location);
    doubleClick.clickCount = 2;
    EXPECT_TRUE(selectable->pointerDown(doubleClick));
    EXPECT_EQ(selectable->selectedText(), "aufx mirl Zvel");
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    const auto pixel = [&](double x, double y) {
        return *reinterpret_cast<const uint32_t*>(pixels + int(y) * stride + int(x) * 4);
    };
    const double firstRow = editor.y + GenericParameterView::kInset + GenericParameterView::kRowHeight / 2.0;
    const double trackStart = editor.x + GenericParameterView::kInset + GenericParameterView::kNameWidth;
    EXPECT_NE(pixel(trackStart + 1.0, firstRow), pixel(trackStart - 20.0, firstRow - 12.0)) << "the first slider's track";
    cairo_surface_destroy(image);
}

TEST_F(HostModel, WithoutAnAudioDevicePlaybackCannotStartAndTheAppGoesOn) {
    makeModel({"result: PASS\n", 0});
    ASSERT_TRUE(loadAndValidate());
    for (int attempt = 0; attempt < 2; ++attempt) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(model->playEngine().togglePlayback());
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.rfind("Could not start engine. error: no audio output device", 0), 0u) << printed;
        EXPECT_FALSE(model->playEngine().isPlaying.get());
    }
    EXPECT_EQ(content->shownTexts().back(), "Play");
}

TEST_F(HostModel, ValidationResultsBecomeTheBadgeAndTheSheetsText) {
    struct Case {
        FakeValidator validator;
        AudioComponentValidationResult result;
        const char* badge;
        const char* text;
    };
    const Case cases[] = {
        {{"a: PASS\\nresult: PASS\\n", 0}, AudioComponentValidationResult::passed, "Validation Passed", "a: PASS\nresult: PASS"},
        {{"a: FAIL\\nresult: FAIL\\n", 1}, AudioComponentValidationResult::failed, "Validation Failed", "a: FAIL\nresult: FAIL"},
        {{"", 1}, AudioComponentValidationResult::failed, "Validation Failed", "Validation probably crashed"},
        {{"", 139}, AudioComponentValidationResult::unknown, "Validation Failed", "Validation probably crashed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        makeModel(c.validator);
        ASSERT_TRUE(loadAndValidate());
        EXPECT_EQ(model->validationResult.get(), c.result);
        EXPECT_EQ(model->currentValidationData.get(), c.text);
        EXPECT_EQ(ValidationView::badgeText(model->validationResult.get()), c.badge);
        EXPECT_EQ(ValidationView::badgeFill(c.result),
                  c.result == AudioComponentValidationResult::passed ? style::kPassedFill : style::kFailedFill);

        // The badge opens the sheet, which shows the text; "Close" closes it.
        {
            ui::Observable<bool> presented{false};
            ValidationView badge(*model, presented);
            badge.setFrame({0.0, 0.0, 200.0, 24.0});
            ASSERT_TRUE(badge.pointerDown(pressAt(100.0, 12.0)));
            badge.pointerUp(pressAt(100.0, 12.0));
            EXPECT_TRUE(presented.get());
            auto sheet = std::make_shared<ValidationSheet>(*model, presented);
            sheet->setFrame({0.0, 0.0, style::kSheetWidth, style::kSheetHeight});
            EXPECT_EQ(sheet->shownText(), c.text);
            sheet->layout();
            EXPECT_EQ(sheet->textView().text(), c.text);
            const ui::Point firstLetter = sheet->textView().toWindow({1.0, 1.0});
            EXPECT_EQ(sheet->hitTest(firstLetter), &sheet->textView()) << "the text takes the pointer to be selected";
            EXPECT_FALSE(sheet->copyAll()) << "no window, no clipboard";
            EXPECT_EQ(sheet->textView().selectedText(), c.text);
            const ui::Rect close = sheet->closeFrame();
            ui::View* closeButton = sheet->hitTest({close.x + 2.0, close.y + 2.0});
            ASSERT_NE(closeButton, nullptr);
            ASSERT_TRUE(closeButton->pointerDown(pressAt(2.0, 2.0)));
            closeButton->pointerUp(pressAt(2.0, 2.0));
            EXPECT_FALSE(presented.get());
        } // the views go before the model they observe
        TearDown();
    }
    EXPECT_EQ(ValidationView::badgeText(std::nullopt), "") << "no badge before a validation";
}

TEST_F(HostModel, TheValidationTextIsCopiedForOtherProgramsWithCopyOrCtrlC) {
    const std::string text = "plug-in: fake\nresult: PASS (all 9 tests)";
    makeModel({"plug-in: fake\\nresult: PASS (all 9 tests)\\n", 0});
    ASSERT_TRUE(loadAndValidate());
    XvfbServer server;
    ui::EventLoop loop;
    auto window = ui::Window::create(loop, {{style::kSheetWidth, style::kSheetHeight}, "sheet", 0, 1.0});
    ui::Observable<bool> presented{true};
    auto sheet = std::make_shared<ValidationSheet>(*model, presented);
    window->setRootView(sheet);
    window->show();
    ClipboardClient other;
    const auto clipboard = [&] {
        other.ask(other.utf8Atom());
        const bool answered = runUntil([&] {
            loop.idle();
            other.handleEvents();
            return other.received().has_value();
        });
        return answered ? *other.received() : "(no answer)";
    };

    // A selected part, copied with Ctrl+C.
    ui::SelectableTextView& textView = sheet->textView();
    ASSERT_TRUE(textView.pointerDown(pressAt(0.0, 1.5 * textView.lineHeight())));
    textView.pointerDragged(pressAt(style::kSheetWidth, 1.5 * textView.lineHeight()));
    ASSERT_TRUE(textView.keyPressed({"", 'c', {false, true, false}}));
    EXPECT_EQ(clipboard(), "result: PASS (all 9 tests)");
    const std::filesystem::path artefacts = MIREL_TEST_ARTEFACTS_DIR;
    std::filesystem::create_directories(artefacts);
    cairo_surface_t* image = ui::renderToImage(*sheet, {style::kSheetWidth, style::kSheetHeight});
    cairo_surface_write_to_png(image, (artefacts / "mirel-host-validation-selected.png").c_str());
    cairo_surface_destroy(image);

    // "Copy" takes all of it, whatever is selected.
    const ui::Rect copy = sheet->copyFrame();
    ui::View* copyButton = sheet->hitTest({copy.x + 2.0, copy.y + 2.0});
    ASSERT_NE(copyButton, nullptr);
    ASSERT_TRUE(copyButton->pointerDown(pressAt(2.0, 2.0)));
    copyButton->pointerUp(pressAt(2.0, 2.0));
    EXPECT_EQ(clipboard(), text);
    window->setRootView(nullptr);
}

TEST_F(HostModel, TheBridgesDeathShowsTheCrashAndOnlyAudioUnitsCount) {
    makeModel({"result: PASS\\n", 0});
    ASSERT_TRUE(loadAndValidate());
    notifications.post(model->instanceInvalidationNotifcation, std::any(42));
    scheduler.drain();
    EXPECT_FALSE(model->audioUnitCrashed.get()) << "an object that is not an audio unit is ignored";

    const pid_t bridge = model->playEngine().avAudioUnit.get()->bridgeProcess();
    ASSERT_EQ(kill(bridge, SIGKILL), 0);
    ASSERT_TRUE(runUntil([this] { return model->audioUnitCrashed.get(); }, 1.0)) << "within a second";
    EXPECT_FALSE(model->playEngine().avAudioUnit.get()->isValid());
    EXPECT_EQ(content->shownTexts(), (std::vector<std::string>{"(aufx mirl Zvel)", "crashed!", "Validation Passed",
                                                               "Audio Playback", "Play"}));
    EXPECT_EQ(content->currentLayout().editor.width, 0.0) << "no editor after the crash";
    expectEveryPartInside(*content);
}

TEST_F(HostModel, ABridgeThatStopsAnsweringIsEndedAndCountsAsCrashed) {
    makeModel({"result: PASS\n", 0});
    ASSERT_TRUE(loadAndValidate());
    const pid_t bridge = model->playEngine().avAudioUnit.get()->bridgeProcess();
    ASSERT_EQ(kill(bridge, SIGSTOP), 0); // hangs
    const double deadline = RemoteAudioUnit::kWatchdogDeadlineMilliseconds / 1000.0;
    EXPECT_FALSE(runUntil([this] { return model->audioUnitCrashed.get(); }, deadline / 2.0));
    EXPECT_TRUE(runUntil([this] { return model->audioUnitCrashed.get(); }, deadline + 1.0));
}

TEST_F(HostModel, AnInstrumentShowsTheMIDINoteAndAMissingComponentLeavesTheAppWithoutAUnit) {
    // No instrument is installed with these codes: the engine says so and the app goes on.
    testing::internal::CaptureStdout();
    makeModel({"", 0}, "aumu");
    EXPECT_TRUE(model->wantsMIDI);
    EXPECT_TRUE(model->isFreeRunning);
    EXPECT_FALSE(model->wantsAudio);
    ASSERT_TRUE(runUntil([this] { return model->viewModel.get().title != "-"; }));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Failed to find component with type: aumu, subtype: mirl, manufacturer: Zvel)\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(model->viewModel.get().message, "Could not load (aumu mirl Zvel)");
    EXPECT_FALSE(model->viewModel.get().viewController);
    EXPECT_FALSE(model->validationResult.get()) << "no unit, no validation";
    EXPECT_EQ(content->shownTexts(), (std::vector<std::string>{"aumu mirl Zvel", "Could not load (aumu mirl Zvel)",
                                                               "MIDI Input: Enabled"}));
}

TEST_F(HostModel, MIDIGoesToTheLoadedUnitOnlyAndCodesMustBeFourCharacters) {
    makeModel({"", 0});
    MIDIEventList notes;
    notes.events.push_back({AUEventSampleTimeImmediate, {0x90, 0x3c, 0x64}});
    model->playEngine().receiveMIDI(notes); // dropped: no unit yet
    EXPECT_FALSE(model->playEngine().scheduleMIDIEventListBlock());
    ASSERT_TRUE(loadAndValidate());
    const auto block = model->playEngine().scheduleMIDIEventListBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ((*block)(AUEventSampleTimeImmediate, 0, notes), noErr);

    testing::internal::CaptureStdout();
    bool answered = false;
    model->playEngine().loadEffect("aufx", "mirel", "Zvel", 0, [&](std::optional<AUViewController> controller) {
        answered = true;
        EXPECT_FALSE(controller);
    });
    scheduler.drain();
    EXPECT_TRUE(answered);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed to find component with type: aufx, subtype: mirel, manufacturer: Zvel)\n");
}

TEST_F(HostModel, BeforeLoadingNothingIsDrawnAboveTheTitle) {
    makeModel({"", 0});
    ASSERT_EQ(content->shownTexts(), (std::vector<std::string>{"-", "No Audio Unit loaded.."}));
    cairo_surface_t* image = ui::renderToImage(*content, {style::kWindowWidth, style::kWindowHeight});
    const ui::Rect title = content->currentLayout().title;
    // The hidden play button among them: what is not shown draws nothing, not even at the corner.
    int stray = 0;
    for (int y = 0; y < int(title.y); ++y)
        for (int x = 0; x < int(style::kWindowWidth); ++x)
            stray += !sameColour(pixelAt(image, x, y), style::kWindowBackground);
    EXPECT_EQ(stray, 0) << "pixels drawn above the title";
    cairo_surface_destroy(image);
}

TEST_F(HostModel, WithoutALoadableUnitPlayIsUnavailableAndTheReasonIsSaid) {
    struct Case {
        const char* name;
        std::string lv2Path;
        const char* reason; ///< in what is printed
    };
    const Case cases[] = {
        {"no plug-in installed", "", "Failed to find component with type: aufx, subtype: mirl, manufacturer: Zvel)\n"},
        {"a library that does not load", writeBrokenBundle(folder).string(),
         "The plug-in could not be instantiated: its library does not load: "},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        setenv("LV2_PATH", each.lv2Path.c_str(), 1);
        testing::internal::CaptureStdout();
        makeModel({"", 0});
        const bool loaded = runUntil([this] { return model->viewModel.get().title != "-"; });
        scheduler.drain();
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
        EXPECT_NE(printed.find(each.reason), std::string::npos) << printed;
        EXPECT_NE(printed.find("Could not load (aufx mirl Zvel)\n"), std::string::npos) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << "one line for why: " << printed;
        EXPECT_EQ(content->shownTexts(), (std::vector<std::string>{"aufx mirl Zvel", "Could not load (aufx mirl Zvel)",
                                                                   "Audio Playback", "Play"}));
        expectEveryPartInside(*content);

        // Shown as unavailable, and a click on it reaches nothing.
        const ui::Rect button = content->currentLayout().playButton;
        const ui::Point centre{button.x + button.width / 2.0, button.y + button.height / 2.0};
        EXPECT_EQ(dynamic_cast<PlayButton*>(content->hitTest(centre)), nullptr) << "the button takes clicks";
        cairo_surface_t* image = ui::renderToImage(*content, {style::kWindowWidth, style::kWindowHeight});
        const ui::Colour fill = pixelAt(image, int(button.x + style::kButtonCornerRadius), int(centre.y));
        constexpr double kDimmed = 0.5; // of the usable button's blue, at most
        EXPECT_LT(fill.b, kDimmed * style::kButtonFill.b) << "the button looks as if it could be used";
        cairo_surface_destroy(image);
        EXPECT_FALSE(model->playEngine().isPlaying.get());
        content.reset();
        model.reset();
    }
}

} // namespace
} // namespace mirel::test
