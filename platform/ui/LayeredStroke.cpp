// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "LayeredStroke.h"

#include "CairoPath.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mirel::ui {

namespace {
/// From a pixel's corner to its centre; also half the width of the anti-aliased edge.
constexpr double kHalfPixel = 0.5;
constexpr double kFullAlpha = 255.0;
/// A pixel's squared distance before any segment reached it.
constexpr float kFar = std::numeric_limits<float>::infinity();

double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

/// The squared distance from `p` to the segment from `from` along `along` (of squared length
/// `lengthSquared`).
double squaredDistance(Point p, Point from, Point along, double lengthSquared) {
    const Point toP = minus(p, from);
    const double t = lengthSquared > 0.0 ? std::clamp(dot(toP, along) / lengthSquared, 0.0, 1.0) : 0.0;
    const Point apart{toP.x - t * along.x, toP.y - t * along.y};
    return dot(apart, apart);
}

/// A surface's device scale and offset: device pixel = unit * scale + offset, per axis.
struct DeviceTransform {
    Point scale{1.0, 1.0};
    Point offset;
};

DeviceTransform deviceTransform(cairo_t* context) {
    DeviceTransform transform;
    cairo_surface_t* target = cairo_get_group_target(context);
    cairo_surface_get_device_scale(target, &transform.scale.x, &transform.scale.y);
    cairo_surface_get_device_offset(target, &transform.offset.x, &transform.offset.y);
    return transform;
}
} // namespace

LayeredStroke::~LayeredStroke() {
    if (mMask) cairo_surface_destroy(mMask);
}

void LayeredStroke::stroke(Graphics& graphics, const Path& path, Colour colour, std::span<const StrokePass> passes) {
    cairo_t* context = graphics.native();
    measure(context, colour, passes);
    if (!(mReach > kHalfPixel)) return;
    flatten(context, path);
    const PixelBox box = paintedPixels(context);
    if (box.empty()) return;
    ensureBuffers(box);
    for (const Segment& segment : mSegments) measureDistances(segment, box);
    writeAlphas(box);
    composite(context, box, colour);
    clearMask();
}

// The context's transform followed by its target's device scale and offset (which an image
// made for a pixel scale carries).
void LayeredStroke::measure(cairo_t* context, Colour colour, std::span<const StrokePass> passes) {
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    const DeviceTransform device = deviceTransform(context);
    mTransform = {{matrix.xx * device.scale.x, matrix.yy * device.scale.y},
                  {matrix.x0 * device.scale.x + device.offset.x, matrix.y0 * device.scale.y + device.offset.y}};
    const double widthScale = std::sqrt(std::abs(mTransform.scale.x * mTransform.scale.y));
    mPasses.clear();
    mReach = 0.0;
    for (const StrokePass& pass : passes) {
        if (!(pass.width > 0.0) || !(pass.opacity * colour.a > 0.0)) continue;
        mPasses.push_back({pass.width * widthScale / 2.0, std::min(1.0, pass.opacity * colour.a)});
        mReach = std::max(mReach, mPasses.back().halfWidth + kHalfPixel);
    }
}

// Cairo flattens the curves (with the context's tolerance, as its stroker would); the points
// come back in the drawing's coordinates.
void LayeredStroke::flatten(cairo_t* context, const Path& path) {
    appendToCairo(context, path);
    cairo_path_t* flat = cairo_copy_path_flat(context);
    cairo_new_path(context);
    mSegments.clear();
    Point start, current;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& header = flat->data[i];
        const Point point = header.header.type == CAIRO_PATH_CLOSE_PATH
                                ? start
                                : mTransform.apply({flat->data[i + 1].point.x, flat->data[i + 1].point.y});
        switch (header.header.type) {
        case CAIRO_PATH_MOVE_TO: start = point; break;
        case CAIRO_PATH_LINE_TO:
        case CAIRO_PATH_CLOSE_PATH: mSegments.push_back({current, point}); break;
        case CAIRO_PATH_CURVE_TO: break; // a flat path has none
        }
        current = point;
    }
    cairo_path_destroy(flat);
}

// Pixels whose centres lie within the reach of the segments' bounds, inside the clip's extents.
LayeredStroke::PixelBox LayeredStroke::paintedPixels(cairo_t* context) const {
    if (mSegments.empty()) return {};
    double left = mSegments[0].from.x, right = left, top = mSegments[0].from.y, bottom = top;
    for (const Segment& segment : mSegments) {
        left = std::min({left, segment.from.x, segment.to.x});
        right = std::max({right, segment.from.x, segment.to.x});
        top = std::min({top, segment.from.y, segment.to.y});
        bottom = std::max({bottom, segment.from.y, segment.to.y});
    }
    double clipLeft = 0.0, clipTop = 0.0, clipRight = 0.0, clipBottom = 0.0;
    cairo_clip_extents(context, &clipLeft, &clipTop, &clipRight, &clipBottom);
    const Point clipStart = mTransform.apply({clipLeft, clipTop}), clipEnd = mTransform.apply({clipRight, clipBottom});
    const auto firstCentre = [](double from) { return int(std::ceil(from - kHalfPixel)); };
    const auto pastLastCentre = [](double to) { return int(std::floor(to - kHalfPixel)) + 1; };
    return {std::max(firstCentre(left - mReach), int(std::floor(std::min(clipStart.x, clipEnd.x)))),
            std::max(firstCentre(top - mReach), int(std::floor(std::min(clipStart.y, clipEnd.y)))),
            std::min(pastLastCentre(right + mReach), int(std::ceil(std::max(clipStart.x, clipEnd.x)))),
            std::min(pastLastCentre(bottom + mReach), int(std::ceil(std::max(clipStart.y, clipEnd.y))))};
}

void LayeredStroke::ensureBuffers(const PixelBox& box) {
    const int width = box.right - box.left, height = box.bottom - box.top;
    const size_t pixels = size_t(width) * size_t(height);
    if (mDistances.size() < pixels) mDistances.resize(pixels, kFar);
    mRuns.clear();
    if (mMask && cairo_image_surface_get_width(mMask) >= width && cairo_image_surface_get_height(mMask) >= height)
        return;
    int maskWidth = width, maskHeight = height;
    if (mMask) {
        maskWidth = std::max(width, cairo_image_surface_get_width(mMask));
        maskHeight = std::max(height, cairo_image_surface_get_height(mMask));
        cairo_surface_destroy(mMask);
    }
    mMask = cairo_image_surface_create(CAIRO_FORMAT_A8, maskWidth, maskHeight); // cleared
}

unsigned char LayeredStroke::alphaAt(double distance) const {
    double clear = 1.0;
    for (const DevicePass& pass : mPasses)
        clear *= 1.0 - pass.opacity * std::clamp(pass.halfWidth + kHalfPixel - distance, 0.0, 1.0);
    return static_cast<unsigned char>((1.0 - clear) * kFullAlpha + kHalfPixel);
}

// Row by row over the segment's rows within reach, and in each row only over the columns
// within reach of the part of the segment that lies within reach of the row.
void LayeredStroke::measureDistances(const Segment& segment, const PixelBox& box) {
    const Point along = minus(segment.to, segment.from);
    const double lengthSquared = dot(along, along);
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
        float* distances = mDistances.data() + size_t(row - box.top) * size_t(width) - box.left;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const float squared =
                float(squaredDistance({column + kHalfPixel, centreY}, segment.from, along, lengthSquared));
            distances[column] = std::min(distances[column], squared);
        }
    }
}

// Turns the distances of the pixels the segments reached into alphas, and leaves the distances
// far again for the next stroke (and for the runs that overlap one already done).
void LayeredStroke::writeAlphas(const PixelBox& box) {
    cairo_surface_flush(mMask);
    unsigned char* mask = cairo_image_surface_get_data(mMask);
    const size_t stride = size_t(cairo_image_surface_get_stride(mMask));
    const size_t width = size_t(box.right - box.left);
    const double reachSquared = mReach * mReach;
    for (const Run& run : mRuns) {
        float* distances = mDistances.data() + size_t(run.row) * width;
        unsigned char* alphas = mask + size_t(run.row) * stride;
        for (int column = run.first; column <= run.last; ++column) {
            const double squared = distances[column];
            if (squared == kFar) continue;
            distances[column] = kFar;
            if (squared < reachSquared) alphas[column] = alphaAt(std::sqrt(squared));
        }
    }
    cairo_surface_mark_dirty(mMask);
}

// The mask is laid on the device pixels it was worked out for: with the identity transform a
// unit is one device pixel divided by the target's device scale, which the mask carries too.
void LayeredStroke::composite(cairo_t* context, const PixelBox& box, Colour colour) {
    const DeviceTransform device = deviceTransform(context);
    cairo_surface_set_device_scale(mMask, device.scale.x, device.scale.y);
    const double x = (box.left - device.offset.x) / device.scale.x, y = (box.top - device.offset.y) / device.scale.y;
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_rectangle(context, x, y, (box.right - box.left) / device.scale.x, (box.bottom - box.top) / device.scale.y);
    cairo_clip(context);
    cairo_set_source_rgb(context, colour.r, colour.g, colour.b);
    cairo_mask_surface(context, mMask, x, y);
    cairo_restore(context);
}

void LayeredStroke::clearMask() {
    cairo_surface_flush(mMask);
    unsigned char* mask = cairo_image_surface_get_data(mMask);
    const size_t stride = size_t(cairo_image_surface_get_stride(mMask));
    for (const Run& run : mRuns) std::memset(mask + size_t(run.row) * stride + size_t(run.first), 0, size_t(run.last - run.first + 1));
    cairo_surface_mark_dirty(mMask);
}

} // namespace mirel::ui
