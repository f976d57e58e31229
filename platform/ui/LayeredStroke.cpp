// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/LayeredStroke.h"

#include "ui/DirectPixels.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirel::ui {

namespace {
/// From a pixel's corner to its centre; also half the width of the anti-aliased edge.
constexpr double kHalfPixel = 0.5;
constexpr double kFullAlpha = 255.0;
/// Steps per device pixel of the table of alphas by distance: where the alpha bends between
/// two steps, the straight line between them strays from it by at most a quarter of the
/// steepest change over a step (255 / 64), one level of alpha at worst.
constexpr double kTableStepsPerPixel = 64.0;
/// A pixel's squared distance before any segment reached it.
constexpr float kFar = std::numeric_limits<float>::infinity();

double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

} // namespace

void LayeredStroke::stroke(Graphics& graphics, const Path& path, Colour colour, std::span<const StrokePass> passes) {
    cairo_t* context = graphics.native();
    measure(context, colour, passes);
    if (!(mReach > kHalfPixel)) return;
    flattenToPixels(context, path, mTransform, mSegments);
    const PixelBox box = paintedPixels(context);
    if (box.empty()) return;
    if (std::optional<DirectPixels> pixels = DirectPixels::of(context)) {
        blendInSlabs(box, *pixels, PremultipliedColour::of({colour.r, colour.g, colour.b, 1.0}));
        pixels->finish();
        return;
    }
    ensureBuffers(box);
    for (const PixelSegment& segment : mSegments) measureDistances(segment, box);
    unsigned char* mask = mMask.prepare(box);
    writeAlphas(box, mask);
    mMask.written();
    cairo_save(context);
    cairo_set_source_rgb(context, colour.r, colour.g, colour.b);
    mMask.composite(context, box);
    cairo_restore(context);
    clearMask(mask);
    mMask.written();
}

void LayeredStroke::measure(cairo_t* context, Colour colour, std::span<const StrokePass> passes) {
    mTransform = PixelTransform::of(context);
    const double widthScale = mTransform.lengthScale();
    mPasses.clear();
    mReach = 0.0;
    for (const StrokePass& pass : passes) {
        if (!(pass.width > 0.0) || !(pass.opacity * colour.a > 0.0)) continue;
        mPasses.push_back({pass.width * widthScale / 2.0, std::min(1.0, pass.opacity * colour.a)});
        mReach = std::max(mReach, mPasses.back().halfWidth + kHalfPixel);
    }
    // One more step past the reach, for the last step's interpolation.
    mAlphas.resize(size_t(std::ceil(mReach * kTableStepsPerPixel)) + 2);
    for (size_t step = 0; step < mAlphas.size(); ++step)
        mAlphas[step] = float(alphaAt(double(step) / kTableStepsPerPixel));
}

// The box in slabs of a few columns, each only as tall as the segments that reach it: a
// curve across the window rises and falls in each slab by little, and the slab's distances stay
// in the processor's caches, where those of the whole box (megabytes at two pixels per point)
// would be fetched from memory at every pixel. A pixel's distance is the least over the
// segments within reach of it, as over the whole box.
void LayeredStroke::blendInSlabs(const PixelBox& box, DirectPixels& pixels, PremultipliedColour colour) {
    const auto firstCentre = [](double from) { return int(std::ceil(from - kHalfPixel)); };
    const auto pastLastCentre = [](double to) { return int(std::floor(to - kHalfPixel)) + 1; };
    for (int left = box.left; left < box.right; left += kSlabColumns) {
        const int right = std::min(box.right, left + kSlabColumns);
        int top = box.bottom, bottom = box.top;
        mSlabSegments.clear();
        for (const PixelSegment& segment : mSegments) {
            if (pastLastCentre(std::max(segment.from.x, segment.to.x) + mReach) <= left ||
                firstCentre(std::min(segment.from.x, segment.to.x) - mReach) >= right)
                continue;
            mSlabSegments.push_back(segment);
            top = std::min(top, firstCentre(std::min(segment.from.y, segment.to.y) - mReach));
            bottom = std::max(bottom, pastLastCentre(std::max(segment.from.y, segment.to.y) + mReach));
        }
        const PixelBox slab = PixelBox{left, top, right, bottom}.within(box);
        if (slab.empty()) continue;
        ensureBuffers(slab);
        for (const PixelSegment& segment : mSlabSegments) measureDistances(segment, slab);
        blendRuns(slab, pixels, colour);
    }
}

// Pixels whose centres lie within the reach of the segments' bounds, inside the clip's extents.
PixelBox LayeredStroke::paintedPixels(cairo_t* context) const {
    if (mSegments.empty()) return {};
    double left = mSegments[0].from.x, right = left, top = mSegments[0].from.y, bottom = top;
    for (const PixelSegment& segment : mSegments) {
        left = std::min({left, segment.from.x, segment.to.x});
        right = std::max({right, segment.from.x, segment.to.x});
        top = std::min({top, segment.from.y, segment.to.y});
        bottom = std::max({bottom, segment.from.y, segment.to.y});
    }
    const auto firstCentre = [](double from) { return int(std::ceil(from - kHalfPixel)); };
    const auto pastLastCentre = [](double to) { return int(std::floor(to - kHalfPixel)) + 1; };
    const PixelBox reached{firstCentre(left - mReach), firstCentre(top - mReach), pastLastCentre(right + mReach),
                           pastLastCentre(bottom + mReach)};
    return reached.within(clipPixels(context, mTransform));
}

void LayeredStroke::ensureBuffers(const PixelBox& box) {
    const size_t pixels = size_t(box.width()) * size_t(box.height());
    if (mDistances.size() < pixels) mDistances.resize(pixels, kFar);
    mRuns.clear();
}

double LayeredStroke::alphaAt(double distance) const {
    double clear = 1.0;
    for (const DevicePass& pass : mPasses)
        clear *= 1.0 - pass.opacity * std::clamp(pass.halfWidth + kHalfPixel - distance, 0.0, 1.0);
    return (1.0 - clear) * kFullAlpha;
}

unsigned char LayeredStroke::tableAlphaAt(double distance) const {
    const double place = distance * kTableStepsPerPixel;
    const size_t step = size_t(place);
    const double alpha = mAlphas[step] + (place - double(step)) * (mAlphas[step + 1] - mAlphas[step]);
    return static_cast<unsigned char>(alpha + kHalfPixel);
}

// Row by row over the segment's rows within reach, and in each row only over the columns
// within reach of the part of the segment that lies within reach of the row.
void LayeredStroke::measureDistances(const PixelSegment& segment, const PixelBox& box) {
    const Point along = minus(segment.to, segment.from);
    const double lengthSquared = dot(along, along);
    const double inverseLengthSquared = lengthSquared > 0.0 ? 1.0 / lengthSquared : 0.0;
    const int width = box.right - box.left;
    const int firstRow = std::max(box.top, int(std::ceil(std::min(segment.from.y, segment.to.y) - mReach - kHalfPixel)));
    const int lastRow = std::min(box.bottom - 1, int(std::floor(std::max(segment.from.y, segment.to.y) + mReach - kHalfPixel)));
    for (int row = firstRow; row <= lastRow; ++row) {
        const double centreY = row + kHalfPixel;
        double first = 0.0, last = 1.0;
        if (along.y != 0.0) {
            const double above = (centreY - mReach - segment.from.y) / along.y;
            const double below = (centreY + mReach - segment.from.y) / along.y;
            first = std::max(first, std::min(above, below));
            last = std::min(last, std::max(above, below));
            if (first > last) continue;
        }
        const double startX = segment.from.x + first * along.x, endX = segment.from.x + last * along.x;
        const int firstColumn = std::max(box.left, int(std::ceil(std::min(startX, endX) - mReach - kHalfPixel)));
        const int lastColumn = std::min(box.right - 1, int(std::floor(std::max(startX, endX) + mReach - kHalfPixel)));
        if (firstColumn > lastColumn) continue;
        mRuns.push_back({row - box.top, firstColumn - box.left, lastColumn - box.left});
        float* distances = mDistances.data() + size_t(row - box.top) * size_t(width) - box.left + firstColumn;
        const Point firstCentre = minus({firstColumn + kHalfPixel, centreY}, segment.from);
        measureRow(distances, lastColumn - firstColumn + 1, firstCentre, along, inverseLengthSquared);
    }
}

// Along a row, the pixel centre's offset from the segment's start and its projection on the
// segment grow by the same step from pixel to pixel: single precision is ample for offsets of a
// few pixels, and the loop is plain arithmetic.
void LayeredStroke::measureRow(float* distances, int count, Point firstCentre, Point along, double inverseLengthSquared) {
    const float ax = float(along.x), ay = float(along.y), inverse = float(inverseLengthSquared);
    const float dy = float(firstCentre.y), dx0 = float(firstCentre.x);
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each with the very operations of the loop below.
    constexpr int kLanes = 4;
    const __m128 vax = _mm_set1_ps(ax), vay = _mm_set1_ps(ay), vinverse = _mm_set1_ps(inverse);
    const __m128 vdy = _mm_set1_ps(dy), vdyay = _mm_set1_ps(dy * ay), vdx0 = _mm_set1_ps(dx0);
    const __m128 lanes = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    for (; i + kLanes <= count; i += kLanes) {
        const __m128 dx = _mm_add_ps(vdx0, _mm_add_ps(_mm_set1_ps(float(i)), lanes));
        __m128 t = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(dx, vax), vdyay), vinverse);
        t = _mm_min_ps(_mm_max_ps(t, zero), one);
        const __m128 apartX = _mm_sub_ps(dx, _mm_mul_ps(t, vax)), apartY = _mm_sub_ps(vdy, _mm_mul_ps(t, vay));
        const __m128 squared = _mm_add_ps(_mm_mul_ps(apartX, apartX), _mm_mul_ps(apartY, apartY));
        _mm_storeu_ps(distances + i, _mm_min_ps(_mm_loadu_ps(distances + i), squared));
    }
#endif
    for (; i < count; ++i) {
        const float dx = dx0 + float(i);
        const float t = std::clamp((dx * ax + dy * ay) * inverse, 0.0f, 1.0f);
        const float apartX = dx - t * ax, apartY = dy - t * ay;
        distances[i] = std::min(distances[i], apartX * apartX + apartY * apartY);
    }
}

// Turns the distances of the pixels the segments reached into alphas, and leaves the distances
// far again for the next stroke (and for the runs that overlap one already done).
void LayeredStroke::writeAlphas(const PixelBox& box, unsigned char* mask) {
    const size_t stride = size_t(mMask.stride());
    for (const Run& run : mRuns) takeRunAlphas(box, run, mask + size_t(run.row) * stride + size_t(run.first));
}

// The run's alphas into alphas[0] onwards (none where an earlier run took the pixel).
bool LayeredStroke::takeRunAlphas(const PixelBox& box, const Run& run, unsigned char* alphas) {
    float* distances = mDistances.data() + size_t(run.row) * size_t(box.right - box.left);
    const double reachSquared = mReach * mReach;
    bool any = false;
    for (int column = run.first; column <= run.last; ++column) {
        const double squared = distances[column];
        if (squared == kFar) continue;
        distances[column] = kFar;
        if (squared < reachSquared) {
            alphas[column - run.first] = tableAlphaAt(std::sqrt(squared));
            any = true;
        }
    }
    return any;
}

// Only the pixels the runs reached are blended, not the whole box, most of which the stroke
// leaves clear. Neighbouring segments reach much the same pixels: the runs of each row are
// merged first, so that each pixel is blended once.
void LayeredStroke::blendRuns(const PixelBox& box, DirectPixels& pixels, PremultipliedColour colour) {
    sortRuns(box);
    size_t merged = 0;
    for (const Run& run : mRuns) {
        if (merged > 0 && mRuns[merged - 1].row == run.row && run.first <= mRuns[merged - 1].last + 1)
            mRuns[merged - 1].last = std::max(mRuns[merged - 1].last, run.last);
        else
            mRuns[merged++] = run;
    }
    mRuns.resize(merged);
    for (const Run& run : mRuns) {
        const size_t length = size_t(run.last - run.first + 1);
        mRunAlphas.assign(length, 0);
        if (!takeRunAlphas(box, run, mRunAlphas.data())) continue;
        const int left = box.left + run.first, row = box.top + run.row;
        pixels.blendMask(mRunAlphas.data(), int(length), {left, row, left + int(length), row + 1}, colour);
    }
}

// By row, counted into place (a stroke makes hundreds of runs over a box of few rows), then
// within each row by first column; a row holds a few runs, each segment's in order.
void LayeredStroke::sortRuns(const PixelBox& box) {
    mRowStarts.assign(size_t(box.height()) + 1, 0);
    for (const Run& run : mRuns) ++mRowStarts[size_t(run.row) + 1];
    for (size_t row = 1; row < mRowStarts.size(); ++row) mRowStarts[row] += mRowStarts[row - 1];
    mSortedRuns.resize(mRuns.size());
    for (const Run& run : mRuns) mSortedRuns[mRowStarts[size_t(run.row)]++] = run;
    const auto byFirst = [](const Run& a, const Run& b) { return a.first < b.first; };
    for (auto start = mSortedRuns.begin(); start != mSortedRuns.end();) {
        auto end = std::find_if(start, mSortedRuns.end(), [row = start->row](const Run& run) { return run.row != row; });
        if (!std::is_sorted(start, end, byFirst)) std::sort(start, end, byFirst);
        start = end;
    }
    mRuns.swap(mSortedRuns);
}

void LayeredStroke::clearMask(unsigned char* mask) {
    const size_t stride = size_t(mMask.stride());
    for (const Run& run : mRuns)
        std::memset(mask + size_t(run.row) * stride + size_t(run.first), 0, size_t(run.last - run.first + 1));
}

} // namespace mirel::ui
