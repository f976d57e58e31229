// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "engine/SimplePlayEngine.h"

#include <optional>
#include <string>

namespace mirel::host {

/// What the window shows of the loaded unit.
struct AudioUnitViewModel {
    bool showAudioControls = false;
    bool showMIDIContols = false;
    std::string title = "-";
    std::string message = "No Audio Unit loaded..";
    std::optional<AUViewController> viewController;
    friend bool operator==(const AudioUnitViewModel&, const AudioUnitViewModel&) = default;
};

} // namespace mirel::host
