// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A drawing kept as an image between frames, for what does not move: drawn again only when its
// size, the pixel scale or its key (a digest of what it shows) changes, otherwise painted from
// the image, which costs one copy of its pixels instead of the paths, gradients and text.

#include "ui/Graphics.h"

#include <cstdint>
#include <cstring>
#include <functional>

typedef struct _cairo_surface cairo_surface_t;

namespace mirel::ui {

class LayerCache {
public:
    LayerCache() = default;
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    /// Paints the layer over `area` (in the current coordinates). `draw` draws its content, in
    /// the same coordinates, when the image is missing or stale; what it draws outside `area` is
    /// cut off.
    void paint(Graphics& graphics, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw);
    /// The same for a layer whose drawing covers the whole area opaquely: its pixels replace
    /// what lies below instead of being blended with it, which is cheaper.
    void paintOpaque(Graphics& graphics, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw);
    /// Paints the layer only inside `path` (in the current coordinates, anti-aliased as the
    /// context's fills are): for a fill whose colours do not depend on its shape, such as a
    /// gradient under a moving outline, one copy of the kept pixels through the shape.
    void fill(Graphics& graphics, const Path& path, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw);
    /// Forgets the image: the next paint draws again.
    void invalidate();

private:
    static bool isDrawable(cairo_t* context, Rect area);
    bool isCurrent(Size size, double scale, uint64_t key) const;
    void update(cairo_t* context, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw, bool opaque);
    /// Brings the image up to date and makes it the context's source over `area` (widened to
    /// whole device pixels, which it returns).
    Rect prepareSource(cairo_t* context, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw,
                       bool opaque);
    void paintWith(Graphics& graphics, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw,
                   bool opaque);
    /// Copies the current image of an opaque layer over `area` (on whole device pixels) straight
    /// into the target's pixels; false, having drawn nothing, when they cannot be written so.
    bool copyOpaque(cairo_t* context, Rect area);

    cairo_surface_t* mImage = nullptr;
    Size mSize;
    double mScale = 0.0;
    uint64_t mKey = 0;
};

/// Folds `value` into a layer key (FNV-1a over its bytes).
template <typename T>
uint64_t layerKey(uint64_t key, const T& value) {
    constexpr uint64_t kPrime = 1099511628211ull;
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (const unsigned char byte : bytes) key = (key ^ byte) * kPrime;
    return key;
}

/// The key to start folding from.
constexpr uint64_t kLayerKeySeed = 14695981039346656037ull;

} // namespace mirel::ui
