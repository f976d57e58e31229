// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/DirectPixels.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirel::ui {

namespace {
constexpr double kShortScale = 65535.0;
constexpr uint32_t kShortToByteShift = 8;
constexpr uint32_t kFullByte = 255;
/// How far an edge may lie from a whole pixel and still be taken as on it.
constexpr double kWholePixelTolerance = 1e-6;

/// Cairo's rounding of a colour component to 16 bits, then pixman's to 8.
uint32_t toByte(double value) {
    return uint32_t(std::clamp(value, 0.0, 1.0) * kShortScale + 0.5) >> kShortToByteShift;
}

/// pixman's x * a / 255 on each byte of x at once (two bytes per 32-bit lane).
uint32_t multiplyBytes(uint32_t x, uint32_t a) {
    constexpr uint32_t kMask = 0x00ff00ffu, kHalf = 0x00800080u;
    uint32_t low = (x & kMask) * a + kHalf;
    low = ((low + ((low >> 8) & kMask)) >> 8) & kMask;
    uint32_t high = ((x >> 8) & kMask) * a + kHalf;
    high = (high + ((high >> 8) & kMask)) & ~kMask;
    return low | high;
}

/// Byte by byte x + y, each held at 255.
uint32_t addBytes(uint32_t x, uint32_t y) {
    constexpr uint32_t kMask = 0x00ff00ffu, kCarry = 0x01000100u;
    uint32_t low = (x & kMask) + (y & kMask);
    low = (low | (kCarry - ((low >> 8) & kMask))) & kMask;
    uint32_t high = ((x >> 8) & kMask) + ((y >> 8) & kMask);
    high = (high | (kCarry - ((high >> 8) & kMask))) & kMask;
    return low | (high << 8);
}


#if defined(__SSE2__)
/// The same rounding on 16-bit lanes (each 0 to 255): ((t + (t >> 8)) >> 8) is (t * 257) >> 16.
__m128i multiplyLanes(__m128i x, __m128i a) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(0x101));
}

/// Two premultiplied pixels over two others, on 16-bit lanes.
__m128i overLanes(__m128i source, __m128i destination) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i clear = _mm_xor_si128(alpha, _mm_set1_epi16(0xff));
    return _mm_adds_epu8(multiplyLanes(destination, clear), source);
}

/// Four pixels at `pixels`, each with the source through its coverage of the four at `coverage`.
void blendFour(uint32_t* pixels, const unsigned char* coverage, __m128i source) {
    int32_t fourCoverages = 0;
    std::memcpy(&fourCoverages, coverage, sizeof fourCoverages);
    if (fourCoverages == 0) return;
    const __m128i zero = _mm_setzero_si128();
    __m128i m = _mm_cvtsi32_si128(fourCoverages);
    m = _mm_unpacklo_epi8(m, m);
    m = _mm_unpacklo_epi16(m, m); // each coverage four times, pixel after pixel
    const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i low = overLanes(multiplyLanes(source, _mm_unpacklo_epi8(m, zero)), _mm_unpacklo_epi8(destination, zero));
    const __m128i high = overLanes(multiplyLanes(source, _mm_unpackhi_epi8(m, zero)), _mm_unpackhi_epi8(destination, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(low, high));
}

/// Four pixels at `pixels`, each with the source over it.
void overFour(uint32_t* pixels, __m128i source) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i low = overLanes(source, _mm_unpacklo_epi8(destination, zero));
    const __m128i high = overLanes(source, _mm_unpackhi_epi8(destination, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(low, high));
}

/// A pixel's channels on the 16-bit lanes of two pixels.
__m128i lanesOf(uint32_t pixel) { return _mm_unpacklo_epi8(_mm_set1_epi32(int(pixel)), _mm_setzero_si128()); }
constexpr int kPixelsPerVector = 4;
#endif

/// The clip as boxes of device pixels, or none when it is not whole pixels (a path, or
/// rectangles between pixels) or when there is no clip at all.
std::optional<std::vector<PixelBox>> clipBoxes(cairo_t* context, const PixelTransform& transform) {
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(context);
    std::optional<std::vector<PixelBox>> boxes;
    if (list->status == CAIRO_STATUS_SUCCESS) {
        boxes.emplace();
        for (int i = 0; i < list->num_rectangles && boxes; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            if (const std::optional<PixelBox> box = wholePixelBox(transform, {r.x, r.y, r.width, r.height}))
                boxes->push_back(*box);
            else
                boxes.reset();
        }
    }
    cairo_rectangle_list_destroy(list);
    return boxes;
}
} // namespace

bool onWholePixel(double deviceCoordinate) {
    return std::abs(deviceCoordinate - std::round(deviceCoordinate)) < kWholePixelTolerance;
}

std::optional<PixelBox> wholePixelBox(const PixelTransform& transform, Rect area) {
    const Point start = transform.apply(area.origin());
    const Point end = transform.apply({area.x + area.width, area.y + area.height});
    if (!onWholePixel(start.x) || !onWholePixel(start.y) || !onWholePixel(end.x) || !onWholePixel(end.y)) return {};
    return PixelBox{int(std::lround(std::min(start.x, end.x))), int(std::lround(std::min(start.y, end.y))),
                    int(std::lround(std::max(start.x, end.x))), int(std::lround(std::max(start.y, end.y)))};
}

uint32_t overPixel(uint32_t source, uint32_t destination) {
    return addBytes(multiplyBytes(destination, kFullByte - (source >> 24)), source);
}

uint32_t coveredPixel(uint32_t pixel, uint32_t coverage) {
    return coverage >= kFullByte ? pixel : multiplyBytes(pixel, coverage);
}

PremultipliedColour PremultipliedColour::of(Colour colour) {
    const double a = std::clamp(colour.a, 0.0, 1.0);
    return {toByte(colour.r * a), toByte(colour.g * a), toByte(colour.b * a), toByte(a)};
}

std::optional<DirectPixels> DirectPixels::of(cairo_t* context) {
    cairo_surface_t* target = cairo_get_group_target(context);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || cairo_get_operator(context) != CAIRO_OPERATOR_OVER)
        return std::nullopt;
    // An RGB24 pixel's unused byte may hold anything: its colour blends as an opaque pixel's.
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return std::nullopt;
    DirectPixels pixels;
    pixels.mTransform = PixelTransform::of(context);
    std::optional<std::vector<PixelBox>> clip = clipBoxes(context, pixels.mTransform);
    if (!clip) return std::nullopt;
    const PixelBox surface{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
    for (const PixelBox& box : *clip)
        if (const PixelBox inside = box.within(surface); !inside.empty()) pixels.mClip.push_back(inside);
    cairo_surface_flush(target);
    pixels.mTarget = target;
    pixels.mData = cairo_image_surface_get_data(target);
    pixels.mStride = cairo_image_surface_get_stride(target);
    return pixels;
}

void DirectPixels::finish() { cairo_surface_mark_dirty(mTarget); }

void DirectPixels::blendMask(const unsigned char* mask, int stride, const PixelBox& placed, PremultipliedColour colour) {
    const uint32_t source = colour.pixel();
    if (source == 0) return;
    for (const PixelBox& box : mClip) {
        const PixelBox part = placed.within(box);
        if (part.empty()) continue;
        for (int y = part.top; y < part.bottom; ++y) {
            const unsigned char* coverage = mask + size_t(y - placed.top) * size_t(stride) - placed.left;
            uint32_t* pixels = row(y);
            int x = part.left;
#if defined(__SSE2__)
            const __m128i lanes = lanesOf(source);
            for (; x + kPixelsPerVector <= part.right; x += kPixelsPerVector) blendFour(pixels + x, coverage + x, lanes);
#endif
            for (; x < part.right; ++x) {
                const uint32_t m = coverage[x];
                if (m == 0) continue;
                pixels[x] = overPixel(m == kFullByte ? source : multiplyBytes(source, m), pixels[x]);
            }
        }
    }
}

void DirectPixels::blendSpan(int y, int left, int right, PremultipliedColour colour) {
    const uint32_t source = colour.pixel();
    if (source == 0) return;
    for (const PixelBox& box : mClip) {
        if (y < box.top || y >= box.bottom) continue;
        const int first = std::max(left, box.left), last = std::min(right, box.right);
        uint32_t* pixels = row(y);
        int x = first;
#if defined(__SSE2__)
        const __m128i lanes = lanesOf(source);
        for (; x + kPixelsPerVector <= last; x += kPixelsPerVector) overFour(pixels + x, lanes);
#endif
        for (; x < last; ++x) pixels[x] = overPixel(source, pixels[x]);
    }
}

void DirectPixels::blendBox(const PixelBox& box, PremultipliedColour colour) {
    for (int y = box.top; y < box.bottom; ++y) blendSpan(y, box.left, box.right, colour);
}

void DirectPixels::setSpan(int y, int left, int right, uint32_t pixel) {
    for (const PixelBox& box : mClip) {
        if (y < box.top || y >= box.bottom) continue;
        const int first = std::max(left, box.left), last = std::min(right, box.right);
        if (last > first) std::fill(row(y) + first, row(y) + last, pixel);
    }
}

void DirectPixels::setPixels(int y, int left, std::span<const uint32_t> values) {
    const int right = left + int(values.size());
    for (const PixelBox& box : mClip) {
        if (y < box.top || y >= box.bottom) continue;
        const int first = std::max(left, box.left), last = std::min(right, box.right);
        if (last > first) std::copy(values.begin() + (first - left), values.begin() + (last - left), row(y) + first);
    }
}

void DirectPixels::copyImage(const unsigned char* image, int stride, const PixelBox& placed) {
    for (const PixelBox& box : mClip) {
        const PixelBox part = placed.within(box);
        if (part.empty()) continue;
        for (int y = part.top; y < part.bottom; ++y) {
            const auto* source = reinterpret_cast<const uint32_t*>(image + size_t(y - placed.top) * size_t(stride));
            std::memcpy(row(y) + part.left, source + (part.left - placed.left), size_t(part.width()) * sizeof(uint32_t));
        }
    }
}

} // namespace mirel::ui
