// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "CurveMessageText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace mirel::lv2 {

namespace {

/// Appends to a fixed buffer; remembers when something did not fit.
class TextOut {
public:
    TextOut(char* out, size_t capacity) noexcept : mOut(out), mCapacity(capacity) {}
    void append(std::string_view text) noexcept {
        if (mLength + text.size() > mCapacity) {
            mOverflow = true;
            return;
        }
        std::memcpy(mOut + mLength, text.data(), text.size());
        mLength += text.size();
    }
    void append(float value) noexcept {
        if (mOverflow) return;
        // Finite values only: JSON has no text for the others.
        const auto result = std::to_chars(mOut + mLength, mOut + mCapacity, std::isfinite(value) ? value : 0.0f);
        if (result.ec != std::errc()) {
            mOverflow = true;
            return;
        }
        mLength = size_t(result.ptr - mOut);
    }
    std::optional<size_t> length() const noexcept { return mOverflow ? std::nullopt : std::optional(mLength); }

private:
    char* mOut;
    size_t mCapacity;
    size_t mLength = 0;
    bool mOverflow = false;
};

/// A cursor over JSON text that accepts the one shape the curve has.
class TextIn {
public:
    explicit TextIn(std::string_view text) noexcept : mText(text) {}

    void skipSpace() noexcept {
        while (mAt < mText.size() && (mText[mAt] == ' ' || mText[mAt] == '\n' || mText[mAt] == '\t' || mText[mAt] == '\r'))
            ++mAt;
    }
    bool take(char c) noexcept {
        skipSpace();
        if (mAt >= mText.size() || mText[mAt] != c) return false;
        ++mAt;
        return true;
    }
    bool peek(char c) noexcept {
        skipSpace();
        return mAt < mText.size() && mText[mAt] == c;
    }
    /// A string without escapes.
    std::optional<std::string_view> string() noexcept {
        if (!take('"')) return std::nullopt;
        const size_t start = mAt;
        while (mAt < mText.size() && mText[mAt] != '"') {
            if (mText[mAt] == '\\') return std::nullopt;
            ++mAt;
        }
        if (mAt >= mText.size()) return std::nullopt;
        return mText.substr(start, mAt++ - start);
    }
    std::optional<double> number() noexcept {
        skipSpace();
        double value = 0.0;
        const auto result = std::from_chars(mText.data() + mAt, mText.data() + mText.size(), value);
        if (result.ec != std::errc()) return std::nullopt;
        mAt = size_t(result.ptr - mText.data());
        return value;
    }
    bool atEnd() noexcept {
        skipSpace();
        return mAt == mText.size();
    }

private:
    std::string_view mText;
    size_t mAt = 0;
};

/// One {"freq": f, "delay": d} object.
std::optional<CurvePoint> readPoint(TextIn& in) noexcept {
    if (!in.take('{')) return std::nullopt;
    std::optional<double> freq;
    std::optional<double> delay;
    if (!in.peek('}')) {
        do {
            const auto key = in.string();
            if (!key || !in.take(':')) return std::nullopt;
            const auto value = in.number();
            if (!value) return std::nullopt;
            if (*key == "freq") freq = value;
            if (*key == "delay") delay = value;
        } while (in.take(','));
    }
    if (!in.take('}') || !freq || !delay) return std::nullopt;
    return CurvePoint{float(*freq), float(*delay)};
}

} // namespace

std::optional<size_t> writeCurveText(std::span<const CurvePoint> points, char* out, size_t capacity) noexcept {
    TextOut text(out, capacity);
    text.append("[");
    for (size_t i = 0; i < points.size(); ++i) {
        text.append(i == 0 ? "{\"freq\":" : ",{\"freq\":");
        text.append(points[i].freq);
        text.append(",\"delay\":");
        text.append(points[i].delay);
        text.append("}");
    }
    text.append("]");
    return text.length();
}

std::optional<CurveData> readCurveText(std::string_view text) noexcept {
    TextIn in(text);
    CurveData curve;
    if (!in.take('[')) return std::nullopt;
    if (!in.peek(']')) {
        do {
            const auto point = readPoint(in);
            if (!point) return std::nullopt;
            if (curve.count < kMaxCurvePoints) curve.points[size_t(curve.count++)] = *point;
        } while (in.take(','));
    }
    if (!in.take(']') || !in.atEnd()) return std::nullopt;
    return curve;
}

} // namespace mirel::lv2
