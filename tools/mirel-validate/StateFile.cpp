// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/StateFile.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace mirel::validate {

namespace {

using lv2host::PluginState;
using lv2host::StateProperty;

template <typename Number>
void put(std::ofstream& file, Number value) {
    file.write(reinterpret_cast<const char*>(&value), sizeof value);
}

void putBytes(std::ofstream& file, const void* bytes, size_t size) {
    put(file, uint64_t(size));
    file.write(static_cast<const char*>(bytes), std::streamsize(size));
}

void putUri(std::ofstream& file, const char* uri) {
    const std::string text = uri != nullptr ? uri : "";
    putBytes(file, text.data(), text.size());
}

template <typename Number>
Number take(std::ifstream& file) {
    Number value{};
    file.read(reinterpret_cast<char*>(&value), sizeof value);
    if (!file) throw std::runtime_error("a saved state file is cut short");
    return value;
}

std::string takeBytes(std::ifstream& file) {
    std::string bytes(take<uint64_t>(file), '\0');
    file.read(bytes.data(), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("a saved state file is cut short");
    return bytes;
}

} // namespace

void writeStateFile(const std::string& path, const PluginState& state, const lv2host::UridMap& urids) {
    std::ofstream file(path, std::ios::binary);
    putBytes(file, state.controls.data(), state.controls.size() * sizeof(float));
    put(file, uint64_t(state.properties.size()));
    for (const StateProperty& property : state.properties) {
        putUri(file, urids.unmap(property.key));
        putUri(file, urids.unmap(property.type));
        put(file, property.flags);
        putBytes(file, property.value.data(), property.value.size());
    }
    if (!file) throw std::runtime_error("cannot write " + path);
}

PluginState readStateFile(const std::string& path, lv2host::UridMap& urids) {
    std::ifstream file(path, std::ios::binary);
    PluginState state;
    const std::string controls = takeBytes(file);
    state.controls.resize(controls.size() / sizeof(float));
    std::copy(controls.begin(), controls.begin() + ptrdiff_t(state.controls.size() * sizeof(float)),
              reinterpret_cast<char*>(state.controls.data()));
    for (uint64_t count = take<uint64_t>(file); count > 0; --count) {
        StateProperty property;
        const std::string key = takeBytes(file), type = takeBytes(file);
        property.key = key.empty() ? 0 : urids.map(key);
        property.type = type.empty() ? 0 : urids.map(type);
        property.flags = take<uint32_t>(file);
        const std::string value = takeBytes(file);
        property.value.assign(value.begin(), value.end());
        state.properties.push_back(std::move(property));
    }
    return state;
}

} // namespace mirel::validate
