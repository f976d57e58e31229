// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "bridge/LibraryLoadError.h"

#include <dlfcn.h>

namespace mirel::host {

std::optional<std::string> libraryLoadError(const LilvPlugin* plugin) {
    const LilvNode* library = lilv_plugin_get_library_uri(plugin);
    if (library == nullptr) return "the plug-in names no library";
    char* path = lilv_file_uri_parse(lilv_node_as_uri(library), nullptr);
    if (path == nullptr) return "the plug-in's library is not a local file";
    dlerror(); // forgets any earlier error
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    lilv_free(path);
    if (handle != nullptr) {
        dlclose(handle);
        return std::nullopt;
    }
    const char* reason = dlerror();
    return std::string(reason != nullptr ? reason : "the dynamic loader gave no reason");
}

} // namespace mirel::host
