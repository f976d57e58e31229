// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-editor/StateOnExit.h"

#include "plugin/FullStateFile.h"
#include "mirel-render/StateFile.h"
#include "files/TemporaryFile.h"
#include "files/ToolError.h"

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
