// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The editor library's own extension, for tests and benchmarks that check when the editor
// draws: extension_data(kEditorFrameCountUri) gives how many pictures the editor's window has
// drawn so far. Hosts have no use for it.

#include "lv2/PluginUris.h"

#include <lv2/ui/ui.h>

#include <cstdint>

namespace mirel::lv2 {

inline constexpr const char* kEditorFrameCountUri = MIREL_LV2_URI "#editorFrameCount";

struct EditorFrameCount {
    /// UI thread, like every call into the editor.
    uint64_t (*paintedFrames)(LV2UI_Handle ui);
};

} // namespace mirel::lv2
