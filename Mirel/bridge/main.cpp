// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-bridge: runs one LV2 plug-in (and its editor) for the host application in a process of
// its own, so that a crash of the plug-in never takes the application down. Started by the
// application only:
//   mirel-bridge --plugin URI --sample-rate HZ --shared-memory FD --socket FD [--parent XID]
//                [--scale N] [--log-midi]
// Audio comes and goes through the shared memory, control messages through the socket
// (BridgeMessages.h). The bridge ends when the application says "quit" or goes away.
#include "bridge/BridgeMessageCodec.h"
#include "bridge/BridgeMessages.h"
#include "bridge/BridgeSharedBlock.h"
#include "bridge/BridgedEditor.h"
#include "bridge/BridgedPlugin.h"
#include "lv2host/LilvPointers.h"
#include "lv2host/SearchPath.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace mirel::host;

/// How often the bridge's main thread looks after the editor and the control messages.
constexpr int kIdleMilliseconds = 16;

struct BridgeOptions {
    std::string pluginUri;
    double sampleRate = 0.0;
    int sharedMemory = -1;
    int socket = -1;
    unsigned long parent = 0;
    double scale = 1.0; ///< the editor's device pixels per point, the host window's
    bool logMIDI = false;
};

BridgeOptions parseOptions(const std::vector<std::string>& arguments) {
    BridgeOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--log-midi") {
            options.logMIDI = true;
            continue;
        }
        if (i + 1 >= arguments.size()) throw std::runtime_error(name + " needs a value");
        const std::string& value = arguments[++i];
        if (name == "--plugin") options.pluginUri = value;
        else if (name == "--sample-rate") options.sampleRate = std::stod(value);
        else if (name == "--shared-memory") options.sharedMemory = std::stoi(value);
        else if (name == "--socket") options.socket = std::stoi(value);
        else if (name == "--parent") options.parent = std::stoul(value);
        else if (name == "--scale") options.scale = std::stod(value);
        else throw std::runtime_error("unknown option " + name);
    }
    if (options.pluginUri.empty() || options.sampleRate <= 0.0 || options.sharedMemory < 0 || options.socket < 0)
        throw std::runtime_error("started without --plugin, --sample-rate, --shared-memory and --socket");
    return options;
}

BridgeSharedBlock& mapSharedBlock(int descriptor) {
    void* memory = mmap(nullptr, sizeof(BridgeSharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("cannot map the shared audio memory");
    return *static_cast<BridgeSharedBlock*>(memory);
}

const LilvPlugin* findPlugin(LilvWorld* world, const std::string& uri) {
    const mirel::lv2host::Node node(lilv_new_uri(world, uri.c_str()));
    const LilvPlugin* plugin = node ? lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node.get()) : nullptr;
    if (plugin == nullptr) throw std::runtime_error("no LV2 plug-in " + uri);
    return plugin;
}

void announceParameters(int socket, const BridgedPlugin& plugin) {
    for (const BridgedParameter& parameter : plugin.parameters()) {
        sendBridgeMessage(socket, encodeMessage(ParameterMessage{parameter.port, parameter.minimum, parameter.maximum,
                                                                 parameter.defaultValue, plugin.control(parameter.port),
                                                                 parameter.name}));
    }
}

std::unique_ptr<BridgedEditor> openEditor(LilvWorld* world, BridgedPlugin& plugin, const BridgeOptions& options) {
    if (options.parent == 0) return nullptr;
    try {
        const auto announceSize = [socket = options.socket](int width, int height) {
            sendBridgeMessage(socket, encodeMessage(EditorSizeMessage{width, height}));
        };
        return std::make_unique<BridgedEditor>(world, plugin, options.parent, options.scale, announceSize);
    } catch (const std::exception& error) {
        std::printf("mirel-bridge: no editor: %s\n", error.what());
        std::fflush(stdout);
        return nullptr;
    }
}

void say(const std::string& line) {
    std::printf("mirel-bridge: %s\n", line.c_str());
    std::fflush(stdout);
}

/// Handles one message of the application; false for "quit" and for a message the bridge
/// cannot take, which ends the session.
bool handleMessage(const std::string& text, BridgedPlugin& plugin, BridgedEditor* editor, int socket) {
    const Decoded<HostMessage> decoded = decodeHostMessage(text);
    if (!decoded.message) {
        say("the application sent a message the bridge cannot take, " + decoded.fault + "; ending.");
        return false;
    }
    if (std::holds_alternative<QuitMessage>(*decoded.message)) return false;
    if (const auto* ping = std::get_if<PingMessage>(&*decoded.message))
        sendBridgeMessage(socket, encodeMessage(PongMessage{ping->number}));
    if (const auto* set = std::get_if<SetControlMessage>(&*decoded.message)) {
        plugin.setControl(set->port, set->value);
        if (editor && set->port < plugin.portCount()) editor->controlChanged(set->port, plugin.control(set->port));
    }
    return true;
}

void logDeliveredMIDI(BridgedPlugin& plugin) {
    RingMessageHeader header;
    uint8_t bytes[kBridgeMIDIRingBytes / 4];
    while (plugin.takeDeliveredMIDI(header, bytes)) {
        std::string text;
        char hex[4];
        for (uint32_t i = 0; i < header.size; ++i) {
            std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
            text += (text.empty() ? "" : " ") + std::string(hex);
        }
        std::printf("mirel-bridge: MIDI %s reached the effect's input\n", text.c_str());
    }
    std::fflush(stdout);
}

void serve(const BridgeOptions& options) {
    BridgeSharedBlock& shared = mapSharedBlock(options.sharedMemory);
    mirel::lv2host::makeLV2PathAbsolute();
    const mirel::lv2host::World world(lilv_world_new());
    lilv_world_load_all(world.get());
    std::unique_ptr<BridgedPlugin> plugin;
    try {
        plugin = std::make_unique<BridgedPlugin>(world.get(), findPlugin(world.get(), options.pluginUri),
                                                 options.sampleRate, shared);
    } catch (const std::exception& error) {
        sendBridgeMessage(options.socket, encodeMessage(FailedMessage{error.what()}));
        return;
    }
    announceParameters(options.socket, *plugin);
    std::unique_ptr<BridgedEditor> editor = openEditor(world.get(), *plugin, options);
    plugin->start();
    sendBridgeMessage(options.socket, encodeMessage(LoadedMessage{plugin->channels(), editor != nullptr}));
    while (true) {
        bool closed = false;
        const auto message = receiveBridgeMessage(options.socket, kIdleMilliseconds, closed);
        if (closed || (message && !handleMessage(*message, *plugin, editor.get(), options.socket))) break;
        if (const char* damage = plugin->sharedBlockDamage()) {
            say(std::string("the application's shared audio block is damaged (") + damage + "); ending.");
            break;
        }
        if (editor && !editor->idle()) editor.reset();
        if (options.logMIDI) logDeliveredMIDI(*plugin);
    }
    editor.reset();
    plugin->stop();
}

} // namespace

int main(int argc, char** argv) {
    // The bridge never outlives the application that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        serve(parseOptions(std::vector<std::string>(argv + 1, argv + argc)));
        return 0;
    } catch (const std::exception& error) {
        std::printf("mirel-bridge: %s\n", error.what());
        return 1;
    }
}
