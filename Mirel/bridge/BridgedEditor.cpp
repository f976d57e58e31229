// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "bridge/BridgedEditor.h"

#include "lv2host/LilvPointers.h"

#include <lv2/atom/atom.h>

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

namespace mirel::host {

namespace {

constexpr const char* kX11UiClass = "http://lv2plug.in/ns/extensions/ui#X11UI";

struct EditorFiles {
    std::string uri;
    std::string binary;
    std::string bundle;
};

/// The plug-in's first X11 editor, from its description.
EditorFiles findX11Editor(LilvWorld* world, const LilvPlugin* plugin) {
    EditorFiles files;
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    const lv2host::Node x11(lilv_new_uri(world, kX11UiClass));
    LILV_FOREACH (uis, i, uis) {
        const LilvUI* ui = lilv_uis_get(uis, i);
        if (!lilv_ui_is_a(ui, x11.get())) continue;
        char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(ui)), nullptr);
        files = {lilv_node_as_uri(lilv_ui_get_uri(ui)), binary ? binary : "", bundle ? bundle : ""};
        lilv_free(binary);
        lilv_free(bundle);
        break;
    }
    lilv_uis_free(uis);
    if (files.binary.empty()) throw std::runtime_error("the plug-in has no X11 editor");
    return files;
}

} // namespace

BridgedEditor::BridgedEditor(LilvWorld* world, BridgedPlugin& plugin, unsigned long parent, double scale,
                             ResizeHandler onResize)
    : mPlugin(plugin), mOnResize(std::move(onResize)), mScaleFactor(float(scale)) {
    const EditorFiles files = findX11Editor(world, plugin.plugin());
    mLibrary = dlopen(files.binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mLibrary == nullptr) throw std::runtime_error(dlerror());
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(mLibrary, "lv2ui_descriptor"));
    for (uint32_t index = 0; entry != nullptr; ++index) {
        const LV2UI_Descriptor* descriptor = entry(index);
        if (descriptor == nullptr) break;
        if (files.uri == descriptor->URI) mDescriptor = descriptor;
    }
    if (mDescriptor == nullptr) {
        dlclose(mLibrary);
        throw std::runtime_error("the editor's library does not hold " + files.uri);
    }
    if (mDescriptor->extension_data)
        mIdle = static_cast<const LV2UI_Idle_Interface*>(mDescriptor->extension_data(LV2_UI__idleInterface));
    mEventTransfer = plugin.urids().map(LV2_ATOM__eventTransfer);

    mResize = {this, resize};
    mTouch = {this, touch};
    mOptions[0] = {LV2_OPTIONS_INSTANCE, 0, plugin.urids().map(LV2_UI__scaleFactor), sizeof mScaleFactor,
                   plugin.urids().map(LV2_ATOM__Float), &mScaleFactor};
    const LV2_Feature map{LV2_URID__map, &plugin.urids().mapFeature};
    const LV2_Feature unmap{LV2_URID__unmap, &plugin.urids().unmapFeature};
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))};
    const LV2_Feature resizeFeature{LV2_UI__resize, &mResize};
    const LV2_Feature touchFeature{LV2_UI__touch, &mTouch};
    const LV2_Feature idle{LV2_UI__idleInterface, nullptr};
    const LV2_Feature options{LV2_OPTIONS__options, mOptions};
    const LV2_Feature* features[] = {&map,  &unmap,    &parentFeature, &resizeFeature, &touchFeature,
                                     &idle, &options, nullptr};
    LV2UI_Widget widget = nullptr;
    mHandle = mDescriptor->instantiate(mDescriptor, lilv_node_as_uri(lilv_plugin_get_uri(plugin.plugin())),
                                       files.bundle.c_str(), write, this, &widget, features);
    if (mHandle == nullptr) {
        dlclose(mLibrary);
        throw std::runtime_error("the editor did not open");
    }
    // Hosts tell a new editor every control value.
    for (uint32_t port = 0; port < plugin.portCount(); ++port) controlChanged(port, plugin.control(port));
}

BridgedEditor::~BridgedEditor() {
    mDescriptor->cleanup(mHandle);
    // The library stays loaded: editors may leave callbacks registered with libraries they use.
}

bool BridgedEditor::idle() {
    RingMessageHeader header;
    while (mPlugin.takeFromPlugin(header, mMessage.data()))
        mDescriptor->port_event(mHandle, header.port, header.size, header.format, mMessage.data());
    return mIdle == nullptr || mIdle->idle(mHandle) == 0;
}

void BridgedEditor::controlChanged(uint32_t port, float value) {
    mDescriptor->port_event(mHandle, port, sizeof value, 0, &value);
}

void BridgedEditor::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                          const void* buffer) {
    auto& editor = *static_cast<BridgedEditor*>(controller);
    if (format == 0 && size == sizeof(float)) {
        float value;
        std::memcpy(&value, buffer, sizeof value);
        editor.mPlugin.setControl(port, value);
    } else if (format == editor.mEventTransfer) {
        editor.mPlugin.sendAtom(buffer, size);
    }
}

int BridgedEditor::resize(LV2UI_Feature_Handle handle, int width, int height) {
    auto& editor = *static_cast<BridgedEditor*>(handle);
    if (editor.mOnResize) editor.mOnResize(width, height);
    return 0;
}

} // namespace mirel::host
