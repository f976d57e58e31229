// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "StateOnExit.h"

#include "FullStateFile.h"
#include "StateFile.h"
#include "TemporaryFile.h"
#include "ToolError.h"

#include <stdexcept>
#include <string>

namespace mirel::tools {

void saveFullState(const MirelExtensionAudioUnit& effect, const std::filesystem::path& path) {
    std::string text;
    try {
        text = fullStateToJSON(effect.fullState());
    } catch (const std::runtime_error& error) {
        throw ToolError("cannot save the state: " + std::string(error.what()));
    }
    TemporaryFile file(path);
    writeText(file, text);
    file.commit();
}

} // namespace mirel::tools
