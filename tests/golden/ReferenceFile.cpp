// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "golden/ReferenceFile.h"

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace mirel::golden {

namespace {

constexpr size_t kBytesPerSample = 4;
constexpr size_t kBytesPerFrame = 2 * kBytesPerSample;

void putLittleEndian(float value, unsigned char* bytes) {
    const auto bits = std::bit_cast<uint32_t>(value);
    for (size_t b = 0; b < kBytesPerSample; ++b) bytes[b] = static_cast<unsigned char>(bits >> (8 * b));
}

float getLittleEndian(const unsigned char* bytes) {
    uint32_t bits = 0;
    for (size_t b = 0; b < kBytesPerSample; ++b) bits |= uint32_t(bytes[b]) << (8 * b);
    return std::bit_cast<float>(bits);
}

} // namespace

std::filesystem::path referencePath(const std::string& name) {
    return std::filesystem::path(MIREL_GOLDEN_DATA_DIR) / (name + ".f32");
}

std::optional<Stereo> readReference(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                           std::istreambuf_iterator<char>()};
    if (file.bad() || bytes.size() % kBytesPerFrame != 0) return std::nullopt;

    const size_t frames = bytes.size() / kBytesPerFrame;
    Stereo render{std::vector<float>(frames), std::vector<float>(frames)};
    for (size_t n = 0; n < frames; ++n) {
        for (size_t c = 0; c < 2; ++c) {
            render[c][n] = getLittleEndian(&bytes[n * kBytesPerFrame + c * kBytesPerSample]);
        }
    }
    return render;
}

void writeReference(const std::filesystem::path& path, const Stereo& render) {
    const size_t frames = render[0].size();
    std::vector<unsigned char> bytes(frames * kBytesPerFrame);
    for (size_t n = 0; n < frames; ++n) {
        for (size_t c = 0; c < 2; ++c) {
            putLittleEndian(render[c][n], &bytes[n * kBytesPerFrame + c * kBytesPerSample]);
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

} // namespace mirel::golden
