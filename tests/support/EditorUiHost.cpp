// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "support/EditorUiHost.h"

#include "lv2/EditorMessages.h"
#include "lv2/EditorUris.h"

#include <gtest/gtest.h>
#include <lv2/atom/util.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <stdexcept>

namespace mirel::test {

namespace {

constexpr uint32_t kFramesPerCycle = 512;
constexpr int kIdleMilliseconds = 5;
constexpr unsigned kEditorWidth = 900;
constexpr unsigned kEditorHeight = 600;

/// The file of the editor's library, from the bundle's description.
std::string editorBinary(LV2World& world, const LilvPlugin* plugin, std::string& bundlePath) {
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    const Node uri = world.uri(lv2::kEditorUiUri);
    const LilvUI* ui = lilv_uis_get_by_uri(uis, uri.get());
    std::string path;
    if (ui != nullptr) {
        char* file = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(ui)), nullptr);
        path = file;
        bundlePath = bundle;
        lilv_free(file);
        lilv_free(bundle);
    }
    lilv_uis_free(uis);
    return path;
}

} // namespace

EditorUiHost::EditorUiHost(LV2World& world, PluginHost& plugin, Threading threading,
                           std::optional<float> scaleFactor)
    : mWorld(world), mPlugin(plugin), mThreading(threading), mUris(lv2::mapUris(&world.urids.mapFeature)),
      mScaleFactor(scaleFactor), mLastControls(plugin.controls()) {
    const std::string binary = editorBinary(world, plugin.plugin(), mBundlePath);
    if (binary.empty()) throw std::runtime_error("the bundle declares no editor");
    mLibrary = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mLibrary == nullptr) throw std::runtime_error(dlerror());
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(mLibrary, "lv2ui_descriptor"));
    mDescriptor = entry ? entry(0) : nullptr;
    if (mDescriptor == nullptr) throw std::runtime_error("no lv2ui_descriptor");
    mIdle = static_cast<const LV2UI_Idle_Interface*>(mDescriptor->extension_data(LV2_UI__idleInterface));
    mShow = static_cast<const LV2UI_Show_Interface*>(mDescriptor->extension_data(LV2_UI__showInterface));
    mFrameCount = static_cast<const lv2::EditorFrameCount*>(mDescriptor->extension_data(lv2::kEditorFrameCountUri));

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) throw std::runtime_error("no X display");
    mDisplay = display;
    mParent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kEditorWidth, kEditorHeight, 0, 0, 0);
    XStoreName(display, mParent, "Mirel test host");
    // The keyboard focus on a small window of the host's own, as toolkits keep it; the editor
    // is embedded beside it.
    mFocusWindow = XCreateSimpleWindow(display, mParent, 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(display, mFocusWindow);
    XMapWindow(display, mParent);
    XSetInputFocus(display, mFocusWindow, RevertToParent, CurrentTime);
    XSync(display, False);

    if (mThreading == Threading::hostThread) {
        openEditor();
        return;
    }
    mThread = std::thread([this] { editorThread(); });
    std::unique_lock lock(mLock);
    mOpenedSignal.wait(lock, [this] { return mOpened; });
}

EditorUiHost::~EditorUiHost() {
    if (mThreading == Threading::ownThread) {
        {
            std::lock_guard lock(mLock);
            mStop = true;
        }
        mThread.join();
    } else if (mHandle) {
        mDescriptor->cleanup(mHandle);
    }
    auto* display = static_cast<Display*>(mDisplay);
    XDestroyWindow(display, mParent);
    XCloseDisplay(display);
    dlclose(mLibrary);
}

void EditorUiHost::openEditor() {
    mTouch = {this, touch};
    mResize = {this, resize};
    const LV2_Feature map{LV2_URID__map, &mWorld.urids.mapFeature};
    const LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(static_cast<uintptr_t>(mParent))};
    const LV2_Feature touchFeature{LV2_UI__touch, &mTouch};
    const LV2_Feature resizeFeature{LV2_UI__resize, &mResize};
    const LV2_Feature idle{LV2_UI__idleInterface, nullptr};
    if (mScaleFactor) {
        mOptions[0] = {LV2_OPTIONS_INSTANCE, 0, mWorld.urids.map(LV2_UI__scaleFactor), sizeof(float),
                       mWorld.urids.map(LV2_ATOM__Float), &*mScaleFactor};
    }
    const LV2_Feature options{LV2_OPTIONS__options, mOptions};
    const LV2_Feature* features[] = {&map, &parent, &touchFeature, &resizeFeature, &idle, &options, nullptr};
    LV2UI_Widget widget = nullptr;
    mHandle = mDescriptor->instantiate(mDescriptor, lilv_node_as_uri(lilv_plugin_get_uri(mPlugin.plugin())),
                                       mBundlePath.c_str(), write, this, &widget, features);
    mEditorWindow = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(widget));
    // Hosts tell a new editor every control value.
    for (uint32_t port = 0; port < mLastControls.size(); ++port)
        mDescriptor->port_event(mHandle, port, sizeof(float), 0, &mLastControls[port]);
}

void EditorUiHost::closeEditor() {
    if (mThreading != Threading::hostThread || !mHandle) return;
    mDescriptor->cleanup(mHandle);
    mHandle = nullptr;
}

void EditorUiHost::editorThread() {
    openEditor();
    {
        std::lock_guard lock(mLock);
        mOpened = true;
    }
    mOpenedSignal.notify_all();
    while (true) {
        {
            std::lock_guard lock(mLock);
            if (mStop) break;
        }
        deliverToEditor();
        if (mHandle && mIdle) mIdle->idle(mHandle);
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMilliseconds));
    }
    if (mHandle) mDescriptor->cleanup(mHandle);
}

void EditorUiHost::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                         const void* buffer) {
    auto& host = *static_cast<EditorUiHost*>(controller);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    std::lock_guard lock(host.mLock);
    if (format == 0 && size == sizeof(float)) {
        float value;
        std::memcpy(&value, buffer, sizeof value);
        host.mWrites.push_back({port, "value", value});
    }
    if (format == host.mUris.atomEventTransfer && size >= sizeof(LV2_Atom) &&
        lv2::readEditorMessage(*static_cast<const LV2_Atom*>(buffer), host.mUris).kind ==
            lv2::EditorMessage::Kind::curveSet)
        ++host.mCurves;
    host.mToPlugin.push_back({port, format, std::vector<uint8_t>(bytes, bytes + size)});
}

void EditorUiHost::touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
    auto& host = *static_cast<EditorUiHost*>(handle);
    std::lock_guard lock(host.mLock);
    host.mWrites.push_back({port, grabbed ? "touch" : "release", 0.0f});
}

int EditorUiHost::resize(LV2UI_Feature_Handle handle, int width, int height) {
    auto& host = *static_cast<EditorUiHost*>(handle);
    {
        std::lock_guard lock(host.mLock);
        host.mRequestedSize = {width, height};
    }
    auto* display = static_cast<Display*>(host.mDisplay);
    XResizeWindow(display, host.mParent, unsigned(width), unsigned(height));
    XFlush(display);
    return 0;
}

std::pair<int, int> EditorUiHost::requestedSize() const {
    std::lock_guard lock(mLock);
    return mRequestedSize;
}

void EditorUiHost::deliverToEditor() {
    std::vector<Event> events;
    {
        std::lock_guard lock(mLock);
        events.swap(mToEditor);
    }
    if (!mHandle) return;
    for (const Event& event : events)
        mDescriptor->port_event(mHandle, event.port, uint32_t(event.bytes.size()), event.format, event.bytes.data());
}

void EditorUiHost::idleEditor() {
    if (mThreading != Threading::hostThread) return;
    deliverToEditor();
    if (mHandle && mIdle) mLastIdleResult = mIdle->idle(mHandle);
}

void EditorUiHost::cycle() {
    if (!mPluginRunning) return idleEditor();
    const LV2_URID eventTransfer = mWorld.urids.map(LV2_ATOM__eventTransfer);
    std::vector<Event> fromEditor;
    {
        std::lock_guard lock(mLock);
        fromEditor.swap(mToPlugin);
    }
    for (const Event& event : fromEditor) {
        if (event.format == eventTransfer) {
            mPlugin.sendAtom(*reinterpret_cast<const LV2_Atom*>(event.bytes.data()));
            std::lock_guard lock(mLock);
            ++mAtomMessages;
        } else if (event.format == 0) {
            // The editor's own value: the host takes it and does not tell it back.
            std::memcpy(&mPlugin.controls()[event.port], event.bytes.data(), sizeof(float));
            mLastControls[event.port] = mPlugin.controls()[event.port];
        }
    }
    mPlugin.run(kFramesPerCycle);

    std::vector<Event> toEditor;
    const uint32_t notifyPort = 2 * mPlugin.channels() + 1;
    LV2_ATOM_SEQUENCE_FOREACH(&mPlugin.notifyOutput(), event) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&event->body);
        toEditor.push_back({notifyPort, eventTransfer,
                            std::vector<uint8_t>(bytes, bytes + lv2_atom_total_size(&event->body))});
    }
    // Controls the host changed since the editor last heard (not the editor's own writes).
    for (uint32_t port = 0; port < mLastControls.size(); ++port) {
        const float now = mPlugin.controls()[port];
        if (now != mLastControls[port]) {
            mLastControls[port] = now;
            std::vector<uint8_t> bytes(sizeof(float));
            std::memcpy(bytes.data(), &now, sizeof now);
            toEditor.push_back({port, 0, std::move(bytes)});
        }
    }
    {
        std::lock_guard lock(mLock);
        for (auto& event : toEditor) mToEditor.push_back(std::move(event));
    }
    idleEditor();
}

void EditorUiHost::cycleFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        cycle();
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMilliseconds));
    }
}

bool EditorUiHost::hostHasKeyboardFocus() const {
    ::Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(static_cast<Display*>(mDisplay), &focus, &revertTo);
    return focus == mFocusWindow;
}

int EditorUiHost::showEditor() {
    if (!mHandle || !mShow) throw std::runtime_error("the editor has no show interface");
    return mShow->show(mHandle);
}

int EditorUiHost::hideEditor() {
    if (!mHandle || !mShow) throw std::runtime_error("the editor has no show interface");
    return mShow->hide(mHandle);
}

void EditorUiHost::setHostWindowMapped(bool mapped) {
    auto* display = static_cast<Display*>(mDisplay);
    if (mapped)
        XMapWindow(display, mParent);
    else
        XUnmapWindow(display, mParent);
    XSync(display, False);
}

uint64_t EditorUiHost::paintedFrames() const {
    if (!mHandle || !mFrameCount) throw std::runtime_error("the editor does not count its frames");
    return mFrameCount->paintedFrames(mHandle);
}

std::vector<EditorUiHost::ControlWrite> EditorUiHost::controlWrites() const {
    std::lock_guard lock(mLock);
    return mWrites;
}

int EditorUiHost::atomMessagesFromEditor() const {
    std::lock_guard lock(mLock);
    return mAtomMessages;
}

int EditorUiHost::curvesFromEditor() const {
    std::lock_guard lock(mLock);
    return mCurves;
}

} // namespace mirel::test
