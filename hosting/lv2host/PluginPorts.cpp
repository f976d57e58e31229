// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2host/PluginPorts.h"

#include "lv2host/LilvPointers.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>

namespace mirel::lv2host {

float PortInfo::startValue() const {
    if (std::isfinite(defaultValue)) return defaultValue;
    return std::isfinite(minimum) ? minimum : 0.0f;
}

float PortInfo::limited(float value) const {
    if (std::isfinite(minimum)) value = std::max(value, minimum);
    if (std::isfinite(maximum)) value = std::min(value, maximum);
    return value;
}

std::vector<uint32_t> PluginPorts::settableControls() const {
    std::vector<uint32_t> settable;
    for (const uint32_t index : controlInputs) {
        if (!all[index].enabled) settable.push_back(index);
    }
    return settable;
}

namespace {

class PortReader {
public:
    PortReader(LilvWorld* world, const LilvPlugin* plugin) : mWorld(world), mPlugin(plugin) {}

    PortInfo read(uint32_t index, float minimum, float maximum, float defaultValue) const {
        const LilvPort* port = lilv_plugin_get_port_by_index(mPlugin, index);
        PortInfo info;
        info.index = index;
        info.symbol = lilv_node_as_string(lilv_port_get_symbol(mPlugin, port));
        info.kind = kindOf(port);
        info.input = is(port, LV2_CORE__InputPort);
        info.optional = has(port, LV2_CORE__connectionOptional);
        info.minimum = minimum;
        info.maximum = maximum;
        info.defaultValue = defaultValue;
        info.toggled = has(port, LV2_CORE__toggled);
        info.integer = has(port, LV2_CORE__integer);
        info.enumeration = has(port, LV2_CORE__enumeration);
        info.sampleRate = has(port, LV2_CORE__sampleRate);
        info.reportsLatency = !info.input && info.kind == PortKind::control &&
                              (has(port, LV2_CORE__reportsLatency) || designated(port, LV2_CORE__latency));
        info.enabled = info.input && designated(port, LV2_CORE__enabled);
        if (info.kind == PortKind::atom) readAtomPort(port, info);
        return info;
    }

private:
    Node uri(const char* text) const { return Node(lilv_new_uri(mWorld, text)); }
    bool is(const LilvPort* port, const char* portClass) const {
        return lilv_port_is_a(mPlugin, port, uri(portClass).get());
    }
    bool has(const LilvPort* port, const char* property) const {
        return lilv_port_has_property(mPlugin, port, uri(property).get());
    }
    bool designated(const LilvPort* port, const char* designation) const {
        const Nodes values(lilv_port_get_value(mPlugin, port, uri(LV2_CORE__designation).get()));
        return values && lilv_nodes_contains(values.get(), uri(designation).get());
    }
    PortKind kindOf(const LilvPort* port) const {
        if (is(port, LV2_CORE__AudioPort)) return PortKind::audio;
        if (is(port, LV2_CORE__ControlPort)) return PortKind::control;
        if (is(port, LV2_ATOM__AtomPort)) return PortKind::atom;
        if (is(port, LV2_CORE__CVPort)) return PortKind::cv;
        return PortKind::unknown;
    }
    void readAtomPort(const LilvPort* port, PortInfo& info) const {
        const Nodes bufferTypes(lilv_port_get_value(mPlugin, port, uri(LV2_ATOM__bufferType).get()));
        info.sequence = bufferTypes && lilv_nodes_contains(bufferTypes.get(), uri(LV2_ATOM__Sequence).get());
        info.supportsTimePosition = lilv_port_supports_event(mPlugin, port, uri(LV2_TIME__Position).get());
        info.supportsMidi = info.input && info.sequence &&
                            lilv_port_supports_event(mPlugin, port, uri(LV2_MIDI__MidiEvent).get());
        const Nodes sizes(lilv_port_get_value(mPlugin, port, uri(LV2_RESIZE_PORT__minimumSize).get()));
        if (sizes && lilv_nodes_size(sizes.get()) > 0 && lilv_node_is_int(lilv_nodes_get_first(sizes.get()))) {
            info.minimumSize = uint32_t(std::max(0, lilv_node_as_int(lilv_nodes_get_first(sizes.get()))));
        }
    }

    LilvWorld* mWorld;
    const LilvPlugin* mPlugin;
};

} // namespace

PluginPorts describePorts(LilvWorld* world, const LilvPlugin* plugin) {
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    std::vector<float> minimum(count), maximum(count), defaults(count);
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
    const PortReader reader(world, plugin);
    PluginPorts ports;
    for (uint32_t index = 0; index < count; ++index) {
        PortInfo info = reader.read(index, minimum[index], maximum[index], defaults[index]);
        if (info.kind == PortKind::audio) (info.input ? ports.audioInputs : ports.audioOutputs).push_back(index);
        if (info.kind == PortKind::control && info.input) ports.controlInputs.push_back(index);
        if (info.reportsLatency && !ports.latencyOutput) ports.latencyOutput = index;
        ports.all.push_back(std::move(info));
    }
    return ports;
}

} // namespace mirel::lv2host
