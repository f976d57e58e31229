// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// The editor's LV2 user interface at the scale its host offers (ui:scaleFactor), else the
// X server's Xft.dpi, else GDK_SCALE: the size it asks for and its window's, in device pixels.
#include "support/EditorUiHost.h"
#include "lv2/PluginUris.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace mirel::test {
namespace {

std::pair<int, int> windowSize(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, std::stoul(window), &attributes);
    XCloseDisplay(display);
    return {attributes.width, attributes.height};
}

/// Sets the X server's resource database (the root window's RESOURCE_MANAGER), as xrdb does;
/// null removes it.
void setServerResources(const char* resources) {
    Display* display = XOpenDisplay(nullptr);
    const Atom property = XInternAtom(display, "RESOURCE_MANAGER", False);
    if (resources)
        XChangeProperty(display, DefaultRootWindow(display), property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources), int(std::strlen(resources)));
    else
        XDeleteProperty(display, DefaultRootWindow(display), property);
    XCloseDisplay(display);
}

struct ScaleCase {
    const char* name;
    std::optional<float> hostScale;
    const char* resources; ///< the X server's resource database, or none
    const char* gdkScale; ///< the environment's GDK_SCALE, or none
    std::pair<int, int> pixels;
};

const ScaleCase kScaleCases[] = {
    {"the host's", 2.0f, "Xft.dpi: 288\n", "3", {1800, 1200}},
    {"the host's, limited to 4", 6.0f, nullptr, nullptr, {3600, 2400}},
    {"Xft.dpi without one from the host", std::nullopt, "Xft.dpi: 192\n", "3", {1800, 1200}},
    {"GDK_SCALE without Xft.dpi", std::nullopt, "Xft.antialias: 1\n", "1.5", {1350, 900}},
    {"none", std::nullopt, nullptr, nullptr, {900, 600}},
};

} // namespace

TEST(ScaledEditorUi, AsksForAndHasTheSizeOfItsScaleInDevicePixels) {
    const XvfbServer server;
    LV2World world;
    PluginHost plugin{world, lv2::kStereoPluginUri};
    for (const ScaleCase& each : kScaleCases) {
        SCOPED_TRACE(each.name);
        setServerResources(each.resources);
        if (each.gdkScale)
            setenv("GDK_SCALE", each.gdkScale, 1);
        else
            unsetenv("GDK_SCALE");
        EditorUiHost editor(world, plugin, EditorUiHost::Threading::hostThread, each.hostScale);
        EXPECT_EQ(editor.requestedSize(), each.pixels);
        EXPECT_EQ(windowSize(editor.editorWindowId()), each.pixels);
    }
    unsetenv("GDK_SCALE");
    setServerResources(nullptr);
}

} // namespace mirel::test
