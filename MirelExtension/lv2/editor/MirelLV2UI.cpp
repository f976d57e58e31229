// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The LV2 entry points of Mirel's editor: an X11 user interface in a library of its own. It
// embeds its window in the host's (ui:parent), asks for 900 x 600 points at the host's scale
// (ui:scaleFactor, else the desktop's) in device pixels (ui:resize), runs its event
// loop from the host's idle calls without ever blocking (ui:idleInterface), and reaches the
// plug-in only through its ports (LV2EditorConnection), never through the plug-in's object.
#include "editor/EditorContent.h"
#include "lv2/EditorFrameCount.h"
#include "lv2/editor/LV2EditorConnection.h"
#include "lv2/PluginVariants.h"
#include "lv2/EditorUris.h"
#include "ui/DisplayScale.h"
#include "ui/Window.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace mirel::lv2 {

namespace {

struct UiFeatures {
    LV2_URID_Map* map = nullptr;
    void* parent = nullptr;
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    const LV2_Options_Option* options = nullptr;
};

UiFeatures findUiFeatures(const LV2_Feature* const* features) {
    UiFeatures found;
    for (const LV2_Feature* const* each = features; each && *each; ++each) {
        const char* uri = (*each)->URI;
        void* data = (*each)->data;
        if (std::strcmp(uri, LV2_URID__map) == 0) found.map = static_cast<LV2_URID_Map*>(data);
        if (std::strcmp(uri, LV2_UI__parent) == 0) found.parent = data;
        if (std::strcmp(uri, LV2_UI__resize) == 0) found.resize = static_cast<const LV2UI_Resize*>(data);
        if (std::strcmp(uri, LV2_UI__touch) == 0) found.touch = static_cast<const LV2UI_Touch*>(data);
        if (std::strcmp(uri, LV2_OPTIONS__options) == 0) found.options = static_cast<const LV2_Options_Option*>(data);
    }
    return found;
}

/// The host's ui:scaleFactor (a float), when its options hold one.
std::optional<double> hostScaleFactor(const UiFeatures& features) {
    if (features.options == nullptr || features.map == nullptr) return std::nullopt;
    const LV2_URID scaleFactor = features.map->map(features.map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = features.map->map(features.map->handle, LV2_ATOM__Float);
    for (const LV2_Options_Option* each = features.options; each->key != 0 || each->value != nullptr; ++each) {
        if (each->key != scaleFactor || each->type != floatType || each->size != sizeof(float) || !each->value) continue;
        return double(*static_cast<const float*>(each->value));
    }
    return std::nullopt;
}

/// One open editor: its own event loop (its own display connection), window, connection to the
/// plug-in and main view.
struct EditorInstance {
    EditorInstance(const PluginVariant& plugin, const UiFeatures& features, LV2EditorConnection::Host host)
        : connection(std::make_shared<LV2EditorConnection>(plugin, features.map, host)) {
        const auto parent = reinterpret_cast<uintptr_t>(features.parent);
        const ui::Size size{MirelExtensionMainView::width, MirelExtensionMainView::height};
        const double scale = ui::displayScale(hostScaleFactor(features), loop);
        window = ui::Window::create(loop, {size, "Mirel", static_cast<unsigned long>(parent), scale});
        mainView = makeEditorContent(*connection->parameterTree(), connection,
                                     {loop, [] { return ui::EventLoop::now(); }, nullptr});
        window->setRootView(mainView);
        // The editor comes on screen at once, waiting for the plug-in's curve, which may take
        // long: a host runs the plug-in late, or only while its transport rolls.
        connection->onCurveArrived = [this] { mainView->effectCurveArrived(); };
        if (features.resize) {
            features.resize->ui_resize(features.resize->handle, int(std::lround(size.width * scale)),
                                       int(std::lround(size.height * scale)));
        }
        window->show();
        connection->start(ui::EventLoop::now());
        mainView->appear();
    }

    ~EditorInstance() {
        connection->stop();
        mainView->disappear();
        window->setRootView(nullptr);
    }

    /// The host's idle call: pending events, timers and drawing, then back at once.
    int idle() {
        connection->idle(ui::EventLoop::now());
        loop.idle();
        return window->isOpen() ? 0 : 1;
    }

    ui::EventLoop loop;
    std::shared_ptr<LV2EditorConnection> connection;
    std::unique_ptr<ui::Window> window;
    std::shared_ptr<MirelExtensionMainView> mainView;
};

EditorInstance& editorOf(LV2UI_Handle handle) { return *static_cast<EditorInstance*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    const PluginVariant* plugin = findPluginVariant(pluginUri);
    const UiFeatures found = findUiFeatures(features);
    if (plugin == nullptr || found.map == nullptr || write == nullptr) return nullptr;
    try {
        auto editor = std::make_unique<EditorInstance>(*plugin, found, LV2EditorConnection::Host{write, controller, found.touch});
        *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(editor->window->nativeHandle()));
        return editor.release();
    } catch (...) {
        return nullptr; // no display, or no window could be made
    }
}

void cleanup(LV2UI_Handle handle) { delete &editorOf(handle); }

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    editorOf(handle).connection->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) { return editorOf(handle).idle(); }

constexpr LV2UI_Idle_Interface kIdleInterface{idle};

// ui:showInterface, for hosts that show the editor as a window of its own instead of embedding
// it. Hidden, the window draws nothing and its animation stands still; idle keeps the editor
// alive (0) all the while. A window its user closed cannot come back: show then asks the host
// to stop (1).
int show(LV2UI_Handle handle) {
    ui::Window& window = *editorOf(handle).window;
    if (!window.isOpen()) return 1;
    window.show();
    return 0;
}

int hide(LV2UI_Handle handle) {
    editorOf(handle).window->hide();
    return 0;
}

constexpr LV2UI_Show_Interface kShowInterface{show, hide};

uint64_t paintedFrames(LV2UI_Handle handle) { return editorOf(handle).window->paintedFrames(); }

constexpr EditorFrameCount kFrameCount{paintedFrames};

const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdleInterface;
    if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &kShowInterface;
    if (std::strcmp(uri, kEditorFrameCountUri) == 0) return &kFrameCount;
    return nullptr;
}

const LV2UI_Descriptor kDescriptor{kEditorUiUri, instantiate, cleanup, portEvent, extensionData};

} // namespace
} // namespace mirel::lv2

/// The editor library's one exported symbol.
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &mirel::lv2::kDescriptor : nullptr;
}
