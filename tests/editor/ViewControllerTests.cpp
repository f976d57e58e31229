// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The view controller as factory and editor host: the order in which the view and the audio
// unit come, exactly one editor afterwards, bulk changes followed, and the missing tree.
#include "editor/AudioUnitViewController.h"
#include "support/ManualScheduler.h"
#include "editor/parameters/ObservableAUParameter.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace mirel {
namespace {

/// A unit that refuses its parameter tree, as a broken build of the effect would.
class TreelessUnit : public MirelExtensionAudioUnit {
public:
    using MirelExtensionAudioUnit::MirelExtensionAudioUnit;
    void setParameterTree(std::shared_ptr<AUParameterTree>) override {}
};

class ViewControllerTest : public ::testing::Test {
protected:
    AudioUnitViewController::Options options() {
        AudioUnitViewController::Options made;
        made.logError = [this](const std::string& line) { logged.push_back(line); };
        made.makePresetManager = [this] { return std::make_unique<PresetManager>(PreferenceStore(presetsFolder.path())); };
        made.clock = [] { return 1.0; };
        return made;
    }

    test::TemporaryDirectory presetsFolder;
    test::ManualScheduler scheduler;
    std::vector<std::string> logged;
};

TEST_F(ViewControllerTest, EitherOrderEndsWithExactlyOneEditorOverTheUnit) {
    for (const bool viewFirst : {true, false}) {
        SCOPED_TRACE(viewFirst ? "view loaded before the factory call" : "view loaded after it");
        AudioUnitViewController controller(scheduler, options());
        if (viewFirst) {
            EXPECT_TRUE(controller.view()->children().empty());
            EXPECT_EQ(controller.view()->frame().size(), AudioUnitViewController::preferredContentSize);
        }
        const auto unit = controller.createAudioUnit(kMirelComponentDescription);
        ASSERT_TRUE(unit);
        ASSERT_TRUE(unit->parameterTree());
        EXPECT_FALSE(controller.hostedView()) << "content waits until the host has the unit";
        const auto view = controller.view();
        const auto builtInViewDidLoad = controller.hostedView();
        EXPECT_EQ(bool(builtInViewDidLoad), !viewFirst);
        scheduler.drain();
        ASSERT_TRUE(controller.hostedView());
        EXPECT_EQ(view->children().size(), 1u);
        EXPECT_EQ(view->children()[0], controller.hostedView());
        EXPECT_EQ(controller.hostedView()->frame(), view->bounds());
    }
    EXPECT_TRUE(logged.empty());
}

TEST_F(ViewControllerTest, TheEditorComesOnScreenWithTheViewAndFollowsBulkChanges) {
    AudioUnitViewController controller(scheduler, options());
    const auto unit = std::dynamic_pointer_cast<MirelExtensionAudioUnit>(controller.createAudioUnit(kMirelComponentDescription));
    controller.view();
    controller.viewDidAppear();
    scheduler.drain();
    ASSERT_TRUE(controller.hostedView());
    EXPECT_TRUE(controller.hostedView()->isOnScreen());

    // A restored state changes every value at once; the knobs follow.
    const PropertyList::Dictionary parameters{{"dryWet", PropertyList(25.0)}};
    const PropertyList state(PropertyList::Dictionary{{"parameters", PropertyList(parameters)}});
    unit->setFullState(&state);
    scheduler.drain();
    const auto& tree = *controller.hostedView()->parameterTree();
    EXPECT_EQ(tree.childNode("mix")->childParameter("dryWet")->value(), 25.0f);
    controller.viewWillDisappear();
    EXPECT_FALSE(controller.hostedView()->isOnScreen());
}

TEST_F(ViewControllerTest, AMissingTreeIsLoggedAndLeavesTheViewEmpty) {
    auto made = options();
    made.construct = [](const AudioComponentDescription& description, OSStatus*) {
        return std::make_shared<TreelessUnit>(description, 0);
    };
    AudioUnitViewController controller(scheduler, std::move(made));
    controller.view();
    EXPECT_TRUE(controller.createAudioUnit(kMirelComponentDescription));
    scheduler.drain();
    EXPECT_EQ(logged, std::vector<std::string>{"Unable to access AU ParameterTree"});
    EXPECT_TRUE(controller.view()->children().empty());
}

TEST_F(ViewControllerTest, AFailedConstructionReturnsTheErrorAndKeepsTheEarlierUnit) {
    auto made = options();
    bool fail = false;
    made.construct = [&fail](const AudioComponentDescription& description, OSStatus* error) {
        if (!fail) return MirelExtensionAudioUnit::create(description, 0, error);
        *error = -10875;
        return std::shared_ptr<MirelExtensionAudioUnit>();
    };
    AudioUnitViewController controller(scheduler, std::move(made));
    const auto first = controller.createAudioUnit(kMirelComponentDescription);
    fail = true;
    OSStatus status = noErr;
    EXPECT_FALSE(controller.createAudioUnit(kMirelComponentDescription, &status));
    EXPECT_EQ(status, -10875);
    EXPECT_EQ(controller.audioUnit(), first);
}

TEST_F(ViewControllerTest, AFactoryCallFromAnotherThreadWaitsForTheUIThread) {
    AudioUnitViewController controller(scheduler, options());
    auto call = std::async(std::launch::async, [&] { return controller.createAudioUnit(kMirelComponentDescription); });
    EXPECT_EQ(call.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    while (call.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) scheduler.drain();
    EXPECT_EQ(call.get(), controller.audioUnit());
}

} // namespace
} // namespace mirel
