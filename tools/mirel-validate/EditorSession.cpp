// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/EditorSession.h"

#include "lv2host/LilvPointers.h"
#include "mirel-validate/SignalChecks.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace mirel::validate {

namespace {

constexpr unsigned kParentWidth = 960;
constexpr unsigned kParentHeight = 640;
/// The editor's writes are reported up to this many; the rest are counted only.
constexpr size_t kMostReportedWrites = 4;
constexpr uint32_t kFloatProtocol = 0;

constexpr const char* kOfferedFeatures[] = {LV2_URID__map, LV2_URID__unmap, LV2_UI__parent, LV2_UI__idleInterface,
                                            LV2_UI__resize};

std::string pathOf(const LilvNode* uri) {
    char* path = uri != nullptr ? lilv_file_uri_parse(lilv_node_as_uri(uri), nullptr) : nullptr;
    const std::string text = path != nullptr ? path : "";
    lilv_free(path);
    return text;
}

} // namespace

EditorLibrary::~EditorLibrary() {
    if (library != nullptr) dlclose(library);
}

std::unique_ptr<EditorLibrary> EditorLibrary::find(ValidationContext& context, std::string& failure) {
    const lv2host::Node x11(lilv_new_uri(context.world(), LV2_UI__X11UI));
    LilvUIs* uis = lilv_plugin_get_uis(context.plugin());
    const LilvUI* chosen = nullptr;
    LILV_FOREACH (uis, i, uis) {
        if (lilv_ui_is_a(lilv_uis_get(uis, i), x11.get())) {
            chosen = lilv_uis_get(uis, i);
            break;
        }
    }
    if (chosen == nullptr) {
        lilv_uis_free(uis);
        return nullptr;
    }
    auto editor = std::make_unique<EditorLibrary>();
    editor->uri = lilv_node_as_uri(lilv_ui_get_uri(chosen));
    editor->bundlePath = pathOf(lilv_ui_get_bundle_uri(chosen));
    const std::string binary = pathOf(lilv_ui_get_binary_uri(chosen));
    const lv2host::Node required(lilv_new_uri(context.world(), LV2_CORE__requiredFeature));
    const lv2host::Nodes features(lilv_world_find_nodes(context.world(), lilv_ui_get_uri(chosen), required.get(), nullptr));
    lilv_uis_free(uis);
    if (features) {
        LILV_FOREACH (nodes, i, features.get()) editor->requiredFeatures.emplace_back(lilv_node_as_uri(lilv_nodes_get(features.get(), i)));
    }
    editor->library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (editor->library == nullptr) {
        const char* reason = dlerror();
        failure = "the editor's library does not load: " + std::string(reason != nullptr ? reason : binary);
        return editor;
    }
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(editor->library, "lv2ui_descriptor"));
    for (uint32_t i = 0; entry != nullptr; ++i) {
        const LV2UI_Descriptor* descriptor = entry(i);
        if (descriptor == nullptr) break;
        if (editor->uri == descriptor->URI) editor->descriptor = descriptor;
    }
    if (editor->descriptor == nullptr) failure = "the editor's library does not export " + editor->uri;
    return editor;
}

bool EditorSession::offers(const std::string& feature) {
    return std::find(std::begin(kOfferedFeatures), std::end(kOfferedFeatures), feature) != std::end(kOfferedFeatures);
}

EditorSession::EditorSession(ValidationContext& context, const EditorLibrary& editor, Display* display,
                             lv2host::PluginInstance& instance)
    : mContext(context), mEditor(editor), mDisplay(display), mInstance(instance),
      mDelivered(context.ports().all.size(), NAN),
      mInput(noise(instance.inputChannels(), kReferenceBlock, context.random())),
      mEventTransfer(context.urids().map(LV2_ATOM__eventTransfer)), mSequence(context.urids().map(LV2_ATOM__Sequence)),
      mFloatProtocol(context.urids().map(LV2_UI__floatProtocol)) {
    // On the screen, so that the editor draws as it does in any host (off the screen it gets no
    // exposures and many editors draw nothing), but out of the window manager's hands: no
    // decoration, no focus taken from the user's windows.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    mParent = XCreateWindow(display, DefaultRootWindow(display), 0, 0, kParentWidth, kParentHeight, 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display, mParent);
    XSync(display, False);
    mResize = {this, resize};
    lv2host::UridMap& urids = context.urids();
    mFeatureStorage = {
        {LV2_URID__map, &urids.mapFeature},
        {LV2_URID__unmap, &urids.unmapFeature},
        {LV2_UI__parent, reinterpret_cast<void*>(static_cast<uintptr_t>(mParent))},
        {LV2_UI__idleInterface, nullptr},
        {LV2_UI__resize, &mResize},
    };
    for (const LV2_Feature& feature : mFeatureStorage) mFeatures.push_back(&feature);
    mFeatures.push_back(nullptr);
    LV2UI_Widget widget = nullptr;
    const char* pluginUri = lilv_node_as_uri(lilv_plugin_get_uri(context.plugin()));
    mHandle = editor.descriptor->instantiate(editor.descriptor, pluginUri, editor.bundlePath.c_str(), write, this,
                                             &widget, mFeatures.data());
    if (mHandle != nullptr && editor.descriptor->extension_data != nullptr) {
        mIdle = static_cast<const LV2UI_Idle_Interface*>(editor.descriptor->extension_data(LV2_UI__idleInterface));
    }
    if (mHandle != nullptr) deliverControls(true);
}

EditorSession::~EditorSession() {
    if (mHandle != nullptr) mEditor.descriptor->cleanup(mHandle);
    XDestroyWindow(mDisplay, mParent);
    XSync(mDisplay, False);
}

void EditorSession::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                          const void* buffer) {
    static_cast<EditorSession*>(controller)->take(port, size, protocol, buffer);
}

int EditorSession::resize(LV2UI_Feature_Handle handle, int width, int height) {
    auto& session = *static_cast<EditorSession*>(handle);
    if (width <= 0 || height <= 0) return 1;
    XResizeWindow(session.mDisplay, session.mParent, unsigned(width), unsigned(height));
    return 0;
}

void EditorSession::badWrite(const std::string& what) {
    const bool known = std::find(mBadWrites.begin(), mBadWrites.end(), what) != mBadWrites.end();
    if (!known && mBadWrites.size() < kMostReportedWrites) mBadWrites.push_back(what);
}

void EditorSession::take(uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
    const auto& ports = mContext.ports().all;
    if (port >= ports.size()) {
        badWrite("writes to port " + std::to_string(port) + ", which the plug-in does not have");
        return;
    }
    const lv2host::PortInfo& info = ports[port];
    const std::string name = "port " + std::to_string(port) + " \"" + info.symbol + "\"";
    if (!info.input) {
        badWrite("writes to " + name + ", an output");
        return;
    }
    if (protocol == kFloatProtocol || protocol == mFloatProtocol) {
        if (info.kind != lv2host::PortKind::control || size != sizeof(float) || buffer == nullptr) {
            badWrite("writes a float to " + name + ", which is not a control port");
            return;
        }
        float value = 0.0f;
        std::memcpy(&value, buffer, sizeof value);
        if (!(info.limited(value) == value)) {
            badWrite("writes " + numberText(value) + " to " + name + ", outside its range " + numberText(info.minimum) +
                     " to " + numberText(info.maximum));
            return;
        }
        mInstance.control(port) = value;
        return;
    }
    if (protocol != mEventTransfer) {
        badWrite("writes to " + name + " in an unknown protocol");
        return;
    }
    const auto* atom = static_cast<const LV2_Atom*>(buffer);
    if (info.kind != lv2host::PortKind::atom || buffer == nullptr || size < sizeof(LV2_Atom) ||
        size != sizeof(LV2_Atom) + atom->size) {
        badWrite("writes a malformed event to " + name);
        return;
    }
    // Kept as a whole sequence event at the next run's first frame.
    std::vector<uint8_t> event(sizeof(LV2_Atom_Event) + atom->size, 0);
    std::memcpy(event.data() + offsetof(LV2_Atom_Event, body), buffer, size);
    mPendingEvents.emplace_back(port, std::move(event));
}

void EditorSession::deliverControls(bool all) {
    for (const lv2host::PortInfo& port : mContext.ports().all) {
        if (port.kind != lv2host::PortKind::control) continue;
        const float value = mInstance.control(port.index);
        if (!all && (port.input || value == mDelivered[port.index])) continue;
        mDelivered[port.index] = value;
        mEditor.descriptor->port_event(mHandle, port.index, sizeof(float), kFloatProtocol, &value);
    }
}

void EditorSession::deliverEvents() {
    for (const lv2host::PortInfo& port : mContext.ports().all) {
        if (port.kind != lv2host::PortKind::atom || port.input) continue;
        const LV2_Atom_Sequence* sequence = mInstance.atomSequence(port.index);
        if (sequence->atom.type != mSequence || sequence->atom.size + sizeof(LV2_Atom) > mInstance.atomBufferBytes(port.index)) {
            continue;
        }
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event) {
            mEditor.descriptor->port_event(mHandle, port.index, uint32_t(sizeof(LV2_Atom) + event->body.size),
                                           mEventTransfer, &event->body);
        }
    }
}

void EditorSession::runPlugin() {
    for (uint32_t c = 0; c < mInstance.inputChannels(); ++c) std::copy(mInput[c].begin(), mInput[c].end(), mInstance.inputBuffer(c));
    mInstance.prepareRun(kReferenceBlock);
    for (auto& [port, bytes] : mPendingEvents) {
        auto* event = reinterpret_cast<LV2_Atom_Event*>(bytes.data());
        const uint32_t capacity = mInstance.atomBufferBytes(port) - uint32_t(sizeof(LV2_Atom));
        lv2_atom_sequence_append_event(mInstance.atomSequence(port), capacity, event); // dropped when full
    }
    mPendingEvents.clear();
    mInstance.runPrepared(kReferenceBlock);
    mInstance.performWork();
}

bool EditorSession::cycle() {
    runPlugin();
    deliverControls(false);
    deliverEvents();
    const bool open = mIdle == nullptr || mIdle->idle(mHandle) == 0;
    while (XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
    }
    return open;
}

} // namespace mirel::validate
