// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// What hosts read from the bundle before running anything: the two plug-ins, their ports as
// the parameter description has them, the host-facing ports, the component codes, the factory
// presets, the editor's one size and the curve property of the editor's messages.
#include "lv2/EditorUris.h"
#include "plugin/FactoryCurves.h"
#include "support/LV2World.h"
#include "plugin/ParameterDescription.h"
#include "lv2/PluginUris.h"
#include "lv2/PluginVariants.h"
#include "lv2/PortLayout.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>
#include <lv2/worker/worker.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace mirel::lv2 {
void PrintTo(const PluginVariant& variant, std::ostream* out) { *out << variant.uri; }
} // namespace mirel::lv2

namespace mirel::test {
namespace {

using lv2::PluginVariant;
using lv2::PortLayout;

std::string textOf(const LilvNode* node) { return node ? lilv_node_as_string(node) : "(none)"; }

class BundleDescription : public testing::TestWithParam<PluginVariant> {
protected:
    LV2World world;
    const LilvPlugin* plugin = world.plugin(GetParam().uri);
    const PortLayout layout{GetParam().channels, uint32_t(parameterSpecs().allParameters().size())};

    Node value(const char* predicate) const {
        LilvNodes* values = lilv_plugin_get_value(plugin, world.uri(predicate).get());
        Node first(values && lilv_nodes_size(values) > 0 ? lilv_node_duplicate(lilv_nodes_get_first(values)) : nullptr);
        lilv_nodes_free(values);
        return first;
    }
    bool portIs(const LilvPort* port, const char* portClass) const {
        return lilv_port_is_a(plugin, port, world.uri(portClass).get());
    }
    bool portHas(const LilvPort* port, const char* property) const {
        return lilv_port_has_property(plugin, port, world.uri(property).get());
    }
};

TEST_P(BundleDescription, DeclaresTheChannelLayoutFeaturesAndComponentCodes) {
    ASSERT_NE(plugin, nullptr);
    const Node audio = world.uri(LILV_URI_AUDIO_PORT);
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, audio.get(), world.uri(LILV_URI_INPUT_PORT).get(), nullptr),
              GetParam().channels);
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, audio.get(), world.uri(LILV_URI_OUTPUT_PORT).get(), nullptr),
              GetParam().channels);
    EXPECT_EQ(lilv_plugin_get_num_ports(plugin), layout.portCount());
    EXPECT_TRUE(lilv_plugin_has_feature(plugin, world.uri(LV2_CORE__hardRTCapable).get()));
    EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, world.uri(LV2_STATE__interface).get()));
    // The curve's text for hosts is read and written on their worker, when they offer one.
    EXPECT_TRUE(lilv_plugin_has_feature(plugin, world.uri(LV2_WORKER__schedule).get()));
    EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, world.uri(LV2_WORKER__interface).get()));

    // No feature is required: lv2apply, which offers none, must be able to load it.
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);

    EXPECT_EQ(textOf(value(lv2::kComponentTypeUri).get()), "aufx");
    EXPECT_EQ(textOf(value(lv2::kComponentSubtypeUri).get()), "mirl");
    EXPECT_EQ(textOf(value(lv2::kComponentManufacturerUri).get()), "Zvel");
}

TEST_P(BundleDescription, HasOneControlPortPerParameterAsDescribed) {
    ASSERT_NE(plugin, nullptr);
    const auto parameters = parameterSpecs().allParameters();
    for (uint32_t i = 0; i < parameters.size(); ++i) {
        const ParameterSpec& parameter = *parameters[i];
        SCOPED_TRACE(parameter.identifier);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, world.string(parameter.identifier).get());
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(lilv_port_get_index(plugin, port), layout.parameterInput(i));
        EXPECT_TRUE(portIs(port, LILV_URI_INPUT_PORT));
        EXPECT_TRUE(portIs(port, LILV_URI_CONTROL_PORT));
        const Node name(lilv_port_get_name(plugin, port));
        EXPECT_EQ(textOf(name.get()), parameter.name);

        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range(plugin, port, &defaultValue, &minimum, &maximum);
        const Node ownDefault(defaultValue), ownMinimum(minimum), ownMaximum(maximum);
        ASSERT_TRUE(defaultValue && minimum && maximum);
        EXPECT_EQ(lilv_node_as_float(defaultValue), parameter.defaultValue);
        EXPECT_EQ(lilv_node_as_float(minimum), parameter.minValue);
        EXPECT_EQ(lilv_node_as_float(maximum), parameter.maxValue);

        LilvNodes* units = lilv_port_get_value(plugin, port, world.uri(LV2_UNITS__unit).get());
        const std::string unit = units && lilv_nodes_size(units) ? textOf(lilv_nodes_get_first(units)) : "";
        lilv_nodes_free(units);
        const std::string expectedUnit = parameter.units == AudioUnitParameterUnit::decibels ? LV2_UNITS__db
                                         : parameter.units == AudioUnitParameterUnit::percent ? LV2_UNITS__pc
                                         : parameter.units == AudioUnitParameterUnit::hertz   ? LV2_UNITS__hz
                                                                                         : "";
        EXPECT_EQ(unit, expectedUnit);
        EXPECT_EQ(portHas(port, LV2_CORE__toggled), parameter.units == AudioUnitParameterUnit::boolean);
        EXPECT_EQ(portHas(port, LV2_CORE__enumeration), parameter.valueStrings.has_value());

        std::vector<std::pair<float, std::string>> points;
        LilvScalePoints* scalePoints = lilv_port_get_scale_points(plugin, port);
        LILV_FOREACH(scale_points, it, scalePoints) {
            const LilvScalePoint* point = lilv_scale_points_get(scalePoints, it);
            points.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(point)),
                                textOf(lilv_scale_point_get_label(point)));
        }
        lilv_scale_points_free(scalePoints);
        std::sort(points.begin(), points.end());
        std::vector<std::pair<float, std::string>> expectedPoints;
        for (size_t v = 0; parameter.valueStrings && v < parameter.valueStrings->size(); ++v) {
            expectedPoints.emplace_back(float(v), (*parameter.valueStrings)[v]);
        }
        EXPECT_EQ(points, expectedPoints);
    }
}

TEST_P(BundleDescription, ReportsLatencyAndOffersTheHostsBypass) {
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(lilv_plugin_has_latency(plugin));
    EXPECT_EQ(lilv_plugin_get_latency_port_index(plugin), layout.latencyOutput());

    const LilvPort* enabled = lilv_plugin_get_port_by_designation(plugin, world.uri(LILV_URI_INPUT_PORT).get(),
                                                                  world.uri(LV2_CORE__enabled).get());
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(lilv_port_get_index(plugin, enabled), layout.enabledInput());
    EXPECT_TRUE(portHas(enabled, LV2_CORE__toggled));
    LilvNode* defaultValue = nullptr;
    lilv_port_get_range(plugin, enabled, &defaultValue, nullptr, nullptr);
    const Node ownDefault(defaultValue);
    EXPECT_EQ(defaultValue ? lilv_node_as_float(defaultValue) : -1.0f, 1.0f);
}

TEST_P(BundleDescription, ListsTheFactoryPresetsByName) {
    ASSERT_NE(plugin, nullptr);
    LilvNodes* presets = lilv_plugin_get_related(plugin, world.uri(LV2_PRESETS__Preset).get());
    const Node label = world.uri(LILV_NS_RDFS "label");
    std::multiset<std::string> names;
    LILV_FOREACH(nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
        lilv_world_load_resource(world.world(), preset);
        LilvNodes* labels = lilv_world_find_nodes(world.world(), preset, label.get(), nullptr);
        names.insert(labels && lilv_nodes_size(labels) ? textOf(lilv_nodes_get_first(labels)) : "(no label)");
        lilv_nodes_free(labels);
    }
    lilv_nodes_free(presets);
    EXPECT_EQ(names, std::multiset<std::string>(kFactoryPresetNames.begin(), kFactoryPresetNames.end()));
}

// The question jalv, Ardour and Qtractor ask before they size the editor's widget and let the
// user resize it or not.
TEST_P(BundleDescription, OffersTheEditorAsOneOfFixedSize) {
    ASSERT_NE(plugin, nullptr);
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    const LilvUI* editor = lilv_uis_get_by_uri(uis, world.uri(lv2::kEditorUiUri).get());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(lilv_world_ask(world.world(), lilv_ui_get_uri(editor), world.uri(LV2_CORE__optionalFeature).get(),
                               world.uri(LV2_UI__noUserResize).get()));
    lilv_uis_free(uis);
}

// Hosts accept a patch:Set from the plug-in for a property it lists, of a type they know (Ardour
// 7 and 8 read the writable list only, and warn at every other); Ardour leaves a property
// labelled "hidden" out of its generic controls.
TEST_P(BundleDescription, ListsTheCurvePropertyAsAStringKeptOutOfGenericControls) {
    ASSERT_NE(plugin, nullptr);
    ASSERT_GT(lilv_plugin_get_num_ports(plugin), 0u); // as a host has by then: the plug-in's data loaded
    const Node curve = world.uri(lv2::kSpectralCurveUri);
    for (const char* list : {LV2_PATCH__writable, LV2_PATCH__readable}) {
        EXPECT_TRUE(lilv_world_ask(world.world(), lilv_plugin_get_uri(plugin), world.uri(list).get(), curve.get()))
            << list;
    }
    const auto valueOf = [&](const char* predicate) {
        return textOf(Node(lilv_world_get(world.world(), curve.get(), world.uri(predicate).get(), nullptr)).get());
    };
    EXPECT_EQ(valueOf(LILV_NS_RDF "type"), LV2_CORE_PREFIX "Parameter");
    EXPECT_EQ(valueOf(LILV_NS_RDFS "range"), LV2_ATOM__String);
    EXPECT_EQ(valueOf(LILV_NS_RDFS "label"), "hidden");
}

INSTANTIATE_TEST_SUITE_P(LV2, BundleDescription, testing::ValuesIn(lv2::kPluginVariants),
                         [](const auto& info) { return std::string(info.param.slug); });

} // namespace
} // namespace mirel::test
