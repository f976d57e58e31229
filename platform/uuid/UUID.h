// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mirel {

/// A 128-bit universally unique identifier, held as its 16 bytes in the order of the text form.
class UUID {
public:
    using Bytes = std::array<uint8_t, 16>;

    /// The nil identifier (all zero).
    constexpr UUID() = default;
    constexpr explicit UUID(const Bytes& bytes) : mBytes(bytes) {}

    /// A fresh random version-4 identifier, from the operating system's random source.
    /// Throws std::system_error when that source cannot be read.
    static UUID random();

    /// The identifier written as exactly 36 characters, 8-4-4-4-12 hexadecimal digits separated by
    /// hyphens, in either case; anything else gives no value.
    static std::optional<UUID> parse(std::string_view text);

    /// The canonical form: 8-4-4-4-12 upper-case hexadecimal digits.
    std::string string() const;

    const Bytes& bytes() const noexcept { return mBytes; }

    friend constexpr bool operator==(const UUID&, const UUID&) = default;
    friend constexpr std::strong_ordering operator<=>(const UUID&, const UUID&) = default;

private:
    Bytes mBytes{};
};

} // namespace mirel

template <>
struct std::hash<mirel::UUID> {
    size_t operator()(const mirel::UUID& id) const noexcept;
};
