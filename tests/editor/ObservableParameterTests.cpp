// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The editor's parameter mirror: what reaches the platform parameter for each gesture, how host
// changes come back on the UI thread, and the lookups with their stops.
#include "editor/parameters/ObservableAUParameter.h"
#include "editor/parameters/ObservableAUParameterGroup.h"
#include "plugin/ParameterDescription.h"
#include "plugin/ParameterTreeBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mirel {
namespace {

using Type = AUParameterAutomationEventType;

struct SentEvent {
    AUParameterAddress address;
    AUValue value;
    Type type;
    friend bool operator==(const SentEvent&, const SentEvent&) = default;
    friend std::ostream& operator<<(std::ostream& out, const SentEvent& e) {
        return out << "{" << e.address << ", " << e.value << ", type " << int(e.type) << "}";
    }
};

/// The plug-in's tree, a hand-drained UI queue, the mirror, and a recorder standing in for the
/// host's automation: it sees every change with its event type.
class MirrorFixture : public ::testing::Test {
protected:
    MirrorFixture() {
        tree->tokenByAddingParameterAutomationObserver([this](AUParameterAddress address, AUValue value, Type type) {
            sent.push_back({address, value, type});
        });
    }

    UIThreadDispatch queueDispatch() {
        return [this](std::function<void()> work) { uiQueue.push_back(std::move(work)); };
    }
    void drainUIQueue() {
        while (!uiQueue.empty()) {
            auto work = std::move(uiQueue.front());
            uiQueue.pop_front();
            work();
        }
    }
    std::shared_ptr<ObservableAUParameter> mirrorOf(const std::string& group, const std::string& identifier) {
        if (!root) root = std::make_shared<ObservableAUParameterGroup>(*tree, queueDispatch());
        auto mirror = root->childNode(group)->childParameter(identifier);
        mirror->observeValue([this] { ++valueNotifications; });
        return mirror;
    }

    std::shared_ptr<AUParameterTree> tree = buildParameterTree(parameterSpecs());
    std::shared_ptr<ObservableAUParameterGroup> root;
    std::deque<std::function<void()>> uiQueue;
    std::vector<SentEvent> sent;
    int valueNotifications = 0;
};

TEST_F(MirrorFixture, ADragReachesTheHostAsTouchValuesAndReleaseAndDoesNotComeBack) {
    auto dryWet = mirrorOf("mix", "dryWet");
    dryWet->editingChanged(true);
    EXPECT_TRUE(sent.empty());
    dryWet->setValue(60);
    EXPECT_EQ(dryWet->editingState.get(), EditingState::active);
    dryWet->setValue(70);
    dryWet->setValue(75);
    dryWet->editingChanged(false);

    EXPECT_EQ(sent, (std::vector<SentEvent>{
                        {2, 60, Type::touch}, {2, 70, Type::value}, {2, 75, Type::value}, {2, 75, Type::release}}));
    EXPECT_EQ(dryWet->editingState.get(), EditingState::inactive);
    EXPECT_EQ(tree->parameterWithAddress(addressNumber(ParameterAddress::dryWet))->value(), 75);
    EXPECT_TRUE(uiQueue.empty()) << "the mirror's own edits must not be reported back to it";
    EXPECT_EQ(valueNotifications, 3);
}

TEST_F(MirrorFixture, EventTypesFollowTheGestureState) {
    struct Case {
        const char* name;
        std::function<void(ObservableAUParameter&)> gesture;
        std::vector<SentEvent> expected;
        EditingState finalState;
    };
    const std::vector<Case> cases = {
        {"write while idle", [](auto& p) { p.setValue(40); }, {{3, 40, Type::value}}, EditingState::inactive},
        {"start and end without a write",
         [](auto& p) { p.editingChanged(true); p.editingChanged(false); },
         {{3, 30, Type::release}}, EditingState::inactive},
        {"a second start while active makes the next write a touch again",
         [](auto& p) { p.editingChanged(true); p.setValue(10); p.editingChanged(true); p.setValue(20); },
         {{3, 10, Type::touch}, {3, 20, Type::touch}}, EditingState::active},
        {"one-action change", [](auto& p) { p.setValueInOneGesture(100); },
         {{3, 100, Type::touch}, {3, 100, Type::release}}, EditingState::inactive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree->parameterWithAddress(addressNumber(ParameterAddress::feedback))->setValue(30);
        root = nullptr;
        auto feedback = mirrorOf("mix", "feedback");
        sent.clear();
        c.gesture(*feedback);
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(feedback->editingState.get(), c.finalState);
    }
}

TEST_F(MirrorFixture, WritingTheShownValueSendsItAgainButNotifiesNobody) {
    auto inputGain = mirrorOf("io", "inputGain");
    int stateNotifications = 0;
    inputGain->editingState.observe([&] { ++stateNotifications; });
    inputGain->setValue(0);
    EXPECT_EQ(sent, (std::vector<SentEvent>{{0, 0, Type::value}}));
    EXPECT_EQ(valueNotifications, 0);
    EXPECT_EQ(stateNotifications, 0);
}

TEST_F(MirrorFixture, HostChangesArriveOnlyThroughTheUIQueue) {
    auto lfoRate = mirrorOf("modulation", "lfoRate");
    std::thread host([&] { tree->parameterWithAddress(addressNumber(ParameterAddress::lfoRate))->setValue(5.5f); });
    host.join();
    EXPECT_EQ(lfoRate->value(), 1.0f) << "nothing may touch the mirror off the UI thread";
    ASSERT_EQ(uiQueue.size(), 1u);

    sent.clear();
    drainUIQueue();
    EXPECT_EQ(lfoRate->value(), 5.5f);
    EXPECT_EQ(lfoRate->editingState.get(), EditingState::inactive);
    EXPECT_EQ(valueNotifications, 1);
    EXPECT_TRUE(sent.empty()) << "a host change must not be sent back";

    tree->parameterWithAddress(addressNumber(ParameterAddress::lfoRate))->setValue(5.5f);
    drainUIQueue();
    EXPECT_EQ(valueNotifications, 1) << "an equal host value notifies nobody";
}

TEST_F(MirrorFixture, AHostChangeDuringADragIsDroppedAndTheUserValueWins) {
    auto dryWet = mirrorOf("mix", "dryWet");
    const auto platform = tree->parameterWithAddress(addressNumber(ParameterAddress::dryWet));
    dryWet->editingChanged(true);
    platform->setValue(90); // between the start and the first write
    drainUIQueue();
    dryWet->setValue(60);
    platform->setValue(10); // during the drag
    drainUIQueue();
    EXPECT_EQ(dryWet->value(), 60);
    dryWet->editingChanged(false);
    drainUIQueue();
    EXPECT_EQ(dryWet->value(), 60);
    EXPECT_EQ(platform->value(), 60);

    platform->setValue(10); // after the release it is taken in again
    drainUIQueue();
    EXPECT_EQ(dryWet->value(), 10);
}

TEST_F(MirrorFixture, AChangeReportedForAnotherAddressChangesNothing) {
    auto dryWet = mirrorOf("mix", "dryWet");
    dryWet->hostChanged(3, 99);
    EXPECT_EQ(dryWet->value(), 50);
    EXPECT_EQ(valueNotifications, 0);
    dryWet->hostChanged(2, 99);
    EXPECT_EQ(dryWet->value(), 99);
}

TEST_F(MirrorFixture, TheMirrorCopiesTheParameterAsItIsWhenBuilt) {
    tree->parameterWithAddress(addressNumber(ParameterAddress::outputGain))->setValue(-6); // e.g. a restored state
    auto outputGain = mirrorOf("io", "outputGain");
    EXPECT_EQ(outputGain->defaultValue, -6);
    EXPECT_EQ(outputGain->value(), -6);
    EXPECT_EQ(outputGain->min, -24);
    EXPECT_EQ(outputGain->max, 12);
    EXPECT_EQ(outputGain->displayName, "Output");
    EXPECT_EQ(outputGain->unit, AudioUnitParameterUnit::decibels);
    EXPECT_EQ(outputGain->editingState.get(), EditingState::inactive);
    ASSERT_TRUE(outputGain->observerToken.get().has_value());
    EXPECT_NE(*outputGain->observerToken.get(), 0u);
    EXPECT_EQ(outputGain->parameter.get().lock(), tree->parameterWithAddress(addressNumber(ParameterAddress::outputGain)));
}

TEST_F(MirrorFixture, AMirrorLivesAsLongAsItsPlatformParameterAndWorksAloneAfterwards) {
    std::weak_ptr<ObservableAUParameter> watched = mirrorOf("scatter", "scatterSpeed");
    root = nullptr;
    ASSERT_FALSE(watched.expired()) << "the platform observer keeps the mirror alive";

    auto held = watched.lock();
    tree = nullptr;
    EXPECT_TRUE(held->parameter.get().lock() == nullptr);
    held->editingChanged(true);
    held->setValue(12);
    held->editingChanged(false);
    EXPECT_EQ(held->value(), 12);
    EXPECT_EQ(held->editingState.get(), EditingState::inactive);
    held->hostChanged(7, 80);
    EXPECT_EQ(held->value(), 12);
    held = nullptr;
    EXPECT_TRUE(watched.expired());
}

TEST(MirrorTree, OfTwoChildrenWithOneIdentifierTheLaterIsReachable) {
    AUParameter::Description description;
    description.identifier = "twin";
    description.name = "First";
    auto first = AUParameterTree::createParameter(description);
    description.name = "Second";
    description.address = 1;
    auto second = AUParameterTree::createParameter(description);
    auto tree = AUParameterTree::createTree({AUParameterTree::createGroup("g", "G", {first, second})});
    ObservableAUParameterGroup root(*tree, [](std::function<void()>) {});
    EXPECT_EQ(root.childNode("g")->childParameter("twin")->displayName, "Second");
}

// ---- Lookups that name something the tree does not have stop the process ------------------

class MirrorLookupDeathTest : public MirrorFixture {};

TEST_F(MirrorLookupDeathTest, EachWrongLookupStopsWithItsMessage) {
    root = std::make_shared<ObservableAUParameterGroup>(*tree, queueDispatch());
    EXPECT_DEATH(root->childParameter("io"), "^Parameter node named io cannot be converted to the requested type\n$");
    EXPECT_DEATH(root->childNode("io")->childParameter("inputGain")->childNode("x"),
                 "^Calling subscript is only supported on ObservableAUParameterGroups, you called it on "
                 "MirelExtension\\.ObservableAUParameter\n$");
    auto empty = AUParameterTree::createTree({AUParameterTree::createGroup("empty", "Empty", {})});
    ObservableAUParameterGroup emptyRoot(*empty, queueDispatch());
    EXPECT_DEATH(emptyRoot.childNode("empty")->childNode("x"), "^This group has no children\n$");
    // The list of choices goes to standard output; send it where the death test looks.
    EXPECT_DEATH(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            root->childNode("mod");
        },
        "^Parameter Group MirelExtension\\.ObservableAUParameterGroup doesn't have a child node named mod, "
        "did you mean one of: \n io\nmix\nmodulation\nscatter\n\n$");
}

TEST(MirrorTreeDeathTest, ANodeThatIsNeitherGroupNorParameterStopsTheBuild) {
    class Stranger : public AUParameterNode {
    public:
        Stranger() : AUParameterNode("stranger", "Stranger") {}
    };
    auto tree = AUParameterTree::createTree({std::make_shared<Stranger>()});
    EXPECT_DEATH(ObservableAUParameterGroup(*tree, [](std::function<void()>) {}),
                 "^Unexpected AUParameterNode subclass\n$");
}

} // namespace
} // namespace mirel
