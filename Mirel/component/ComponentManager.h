// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The audio-component manager of this platform: the installed LV2 plug-ins (LV2_PATH, else the
// standard LV2 folders), found by the component codes their descriptions declare.

#include "au/AudioComponentDescription.h"

#include <string>
#include <vector>

namespace mirel::host {

/// An installed component: its codes and the plug-in that carries it.
struct AudioComponent {
    AudioComponentDescription description;
    std::string pluginUri;
    std::string name;
    unsigned audioOutputs = 0;
};

class ComponentManager {
public:
    /// Reads the installed plug-ins' descriptions.
    ComponentManager();

    /// The components matching all three codes of `description`; the one with the most audio
    /// outputs first (the stereo form of an effect before its mono form), then by URI.
    std::vector<AudioComponent> components(const AudioComponentDescription& description) const;
    const std::vector<AudioComponent>& all() const { return mComponents; }

private:
    std::vector<AudioComponent> mComponents;
};

} // namespace mirel::host
