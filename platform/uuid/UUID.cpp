// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "uuid/UUID.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace mirel {

namespace {
constexpr size_t kTextLength = 36;
constexpr char kUpperDigits[] = "0123456789ABCDEF";

bool isHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

std::optional<uint8_t> hexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

/// Fills `bytes` from getrandom(2), which blocks only until the kernel's pool is first seeded.
void fillFromSystem(UUID::Bytes& bytes) {
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<size_t>(got);
    }
}
} // namespace

UUID UUID::random() {
    Bytes bytes;
    fillFromSystem(bytes);
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // variant 1 (RFC 4122)
    return UUID(bytes);
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != kTextLength) return std::nullopt;
    Bytes bytes{};
    size_t nibble = 0;
    for (size_t i = 0; i < kTextLength; ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const std::optional<uint8_t> value = hexValue(text[i]);
        if (!value) return std::nullopt;
        bytes[nibble / 2] = static_cast<uint8_t>(bytes[nibble / 2] | (*value << (nibble % 2 ? 0 : 4)));
        ++nibble;
    }
    return UUID(bytes);
}

std::string UUID::string() const {
    std::string text;
    text.reserve(kTextLength);
    for (size_t i = 0; i < mBytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kUpperDigits[mBytes[i] >> 4]);
        text.push_back(kUpperDigits[mBytes[i] & 0x0F]);
    }
    return text;
}

} // namespace mirel

size_t std::hash<mirel::UUID>::operator()(const mirel::UUID& id) const noexcept {
    uint64_t high = 0;
    uint64_t low = 0;
    std::memcpy(&high, id.bytes().data(), sizeof high);
    std::memcpy(&low, id.bytes().data() + sizeof high, sizeof low);
    return std::hash<uint64_t>{}(high ^ (low * 0x9E3779B97F4A7C15ull));
}
