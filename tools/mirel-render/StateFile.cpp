// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-render/StateFile.h"

#include "plugin/FullStateFile.h"
#include "files/ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace mirel::tools {

namespace {
std::string readWholeFile(const std::filesystem::path& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw ToolError("--state: cannot read '" + path.string() + "': " + std::strerror(errno));
    std::string text;
    char buffer[8192];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, count);
    if (std::ferror(file.get())) {
        throw ToolError("--state: cannot read '" + path.string() + "': " + std::strerror(errno));
    }
    return text;
}
} // namespace

PropertyList readStateFile(const std::filesystem::path& path) {
    const std::string text = readWholeFile(path);
    try {
        return fullStateFromJSON(text);
    } catch (const std::runtime_error& error) {
        throw ToolError("--state: '" + path.string() + "': " + error.what());
    }
}

void writeText(const TemporaryFile& file, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(file.descriptor(), text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw ToolError("cannot write '" + file.path().string() + "': " + std::strerror(errno));
        text.remove_prefix(size_t(written));
    }
}

} // namespace mirel::tools
