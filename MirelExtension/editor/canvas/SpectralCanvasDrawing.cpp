// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/canvas/SpectralCanvasDrawing.h"

#include "editor/canvas/CurvePath.h"
#include "editor/canvas/CurveSampling.h"
#include "kernel/KernelConstants.h"
#include "plugin/MirelCurveConstants.h"
#include "plugin/SortedCurve.h"
#include "ui/DirectPixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace mirel {

namespace {

namespace palette = MirelCurveConstants;
using G = CanvasGeometry;

const ui::Colour kWhite{1.0, 1.0, 1.0, 1.0};
const ui::Colour kAreaFill{0.0, 0.7, 1.0, 1.0};
/// The area's gradient runs from this opacity at the plot's top to none at its bottom.
constexpr double kAreaTopOpacity = 0.06;

constexpr double kStrongGridOpacity = 0.18;
constexpr double kFaintGridOpacity = 0.09;
constexpr double kTintColumnWidth = 4.0;
constexpr double kMaxTintOpacity = 0.08;
/// The editor assumes the kernel's frame at the default sample rate when it maps the snapshot's
/// bins to frequencies, whatever the audio unit's sample rate.
constexpr float kBinsPerHertz = float(kFrameSize) / float(kDefaultSampleRate);
/// How far the stroked breathing curve may stray from its samples, in points: a tenth of a
/// point, unseen, while the gently bent stretches need far fewer pieces.
constexpr double kCurveFlatnessTolerance = 0.1;
/// Room around a shape's outline for its anti-aliased edge, in points: at one device pixel per
/// point or more, as far as the curve's layered stroke paints past its widest pass.
constexpr double kAntialiasAllowance = ui::LayeredStroke::kAntialiasReach;
constexpr double kHandleGlowRadius = 14.0;
constexpr double kHandleRadius = 7.0;
constexpr double kHandleDotRadius = 2.0;
constexpr double kHandleRingWidth = 1.5;
constexpr double kHandleImageMargin = 1.0; // room for the anti-aliased edge
constexpr double kTooltipLift = 24.0;
constexpr double kTooltipPaddingX = 8.0;
constexpr double kTooltipPaddingY = 4.0;
/// The least room kept between the tooltip and the canvas's edges.
constexpr double kTooltipMargin = 4.0;
constexpr double kDelayLabelX = 18.0;
constexpr const char* kAwaitingCurveText = "Waiting for the effect's curve…";
constexpr double kAwaitingCurveTextSize = 11.0;
constexpr double kFrequencyLabelInset = 8.0; // from the bottom edge of the canvas

struct FrequencyMark {
    float hertz;
    const char* label;
    bool strong;
};
constexpr std::array<FrequencyMark, 8> kFrequencyMarks{{
    {50, "50", false}, {100, "100", true}, {200, "200", false}, {500, "500", false},
    {1000, "1k", true}, {2000, "2k", false}, {5000, "5k", false}, {10000, "10k", true},
}};

struct DelayMark {
    float milliseconds;
    const char* label;
    bool strong;
};
constexpr std::array<DelayMark, 7> kDelayMarks{{
    {0, "0", true}, {250, "250", false}, {500, "500", false}, {750, "750", false},
    {1000, "1s", true}, {1500, "1.5s", false}, {2000, "2s", true},
}};

ui::Path line(ui::Point from, ui::Point to) {
    ui::Path path;
    path.moveTo(from).lineTo(to);
    return path;
}

ui::Path disc(ui::Point centre, double radius) {
    ui::Path path;
    path.addCircle(centre, radius);
    return path;
}

const ui::Colour kBackgroundBottom = palette::surface.withOpacity(0.9);

/// The background's gradient at height y, its colour and opacity interpolated apart as a
/// gradient's are.
ui::Colour backgroundAt(const G& geometry, double y) {
    const double along = std::clamp(y / geometry.size.height, 0.0, 1.0);
    const ui::Colour& top = palette::background;
    const auto mix = [along](double from, double to) { return from + (to - from) * along; };
    return {mix(top.r, kBackgroundBottom.r), mix(top.g, kBackgroundBottom.g), mix(top.b, kBackgroundBottom.b),
            mix(top.a, kBackgroundBottom.a)};
}

/// The gradient changes only from row to row: where the pixels can be written, it is laid down
/// row by row, several times cheaper than Cairo's gradient, which is worked out pixel by pixel.
void drawBackground(ui::Graphics& graphics, ui::ScanlineFill& rows, const G& geometry) {
    ui::Path whole;
    whole.addRect({0.0, 0.0, geometry.size.width, geometry.size.height});
    if (rows.fill(graphics, whole, [&geometry](double y) { return backgroundAt(geometry, y); })) return;
    graphics.fillLinearGradient(whole, {0.0, 0.0}, {0.0, geometry.size.height},
                                {{0.0, palette::background}, {1.0, kBackgroundBottom}});
}

void drawGrid(ui::Graphics& graphics, const G& geometry) {
    for (const FrequencyMark& mark : kFrequencyMarks) {
        const double x = geometry.xOfFrequency(mark.hertz);
        graphics.stroke(line({x, G::kPlotTop}, {x, geometry.plotBottom()}),
                        kWhite.withAlpha(mark.strong ? kStrongGridOpacity : kFaintGridOpacity));
    }
    for (const DelayMark& mark : kDelayMarks) {
        const double y = geometry.yOfDelay(mark.milliseconds);
        graphics.stroke(line({G::kPlotLeft, y}, {geometry.plotRight(), y}),
                        kWhite.withAlpha(mark.strong ? kStrongGridOpacity : kFaintGridOpacity));
    }
}

size_t binAtX(const G& geometry, double x, size_t binCount) {
    const float position = static_cast<float>((x - G::kPlotLeft) / geometry.plotWidth());
    const float hertz = std::pow(10.0f, palette::logMinFrequency + palette::logFrequencyRange * position);
    const float bin = std::clamp(hertz * kBinsPerHertz, 0.0f, static_cast<float>(binCount - 1));
    return static_cast<size_t>(bin);
}

/// Steady bins (rating near 1) glow cyan, onset-prone bins (near 0) amber; the middle stays
/// clear (none).
std::optional<ui::Colour> tintColour(float rating) {
    if (rating > 0.6f) return palette::accentCyan.withOpacity((rating - 0.6f) / 0.4f * kMaxTintOpacity);
    if (rating < 0.4f) return palette::accentAmber.withOpacity((0.4f - rating) / 0.4f * kMaxTintOpacity);
    return std::nullopt;
}

ui::Rect tintColumn(const G& geometry, double x) { return {x, G::kPlotTop, kTintColumnWidth, geometry.plotHeight()}; }

/// Where the columns lie on whole pixels (every scale a whole number of pixels per point gives)
/// and the pixels can be written, each is blended straight into them, as Cairo's fill of it
/// would blend it: two hundred small fills through Cairo cost far more than their pixels.
bool blendTintColumns(ui::Graphics& graphics, const G& geometry, const std::vector<float>& data) {
    std::optional<ui::DirectPixels> pixels = ui::DirectPixels::of(graphics.native());
    if (!pixels) return false;
    const ui::PixelTransform& transform = pixels->transform();
    const bool whole = ui::wholePixelBox(transform, tintColumn(geometry, G::kPlotLeft)) &&
                       ui::onWholePixel(kTintColumnWidth * transform.scale.x);
    if (!whole) return false;
    for (double x = G::kPlotLeft; x < geometry.plotRight(); x += kTintColumnWidth) {
        const std::optional<ui::Colour> colour = tintColour(data[binAtX(geometry, x, data.size())]);
        if (!colour) continue;
        if (const std::optional<ui::PixelBox> box = ui::wholePixelBox(transform, tintColumn(geometry, x)))
            pixels->blendBox(*box, ui::PremultipliedColour::of(*colour));
        else
            graphics.fill(ui::Path().addRect(tintColumn(geometry, x)), *colour);
    }
    pixels->finish();
    return true;
}

void drawClassificationTint(ui::Graphics& graphics, const G& geometry, const std::optional<std::vector<float>>& data) {
    if (!data || data->empty() || !(geometry.plotRight() > G::kPlotLeft)) return;
    if (blendTintColumns(graphics, geometry, *data)) return;
    for (double x = G::kPlotLeft; x < geometry.plotRight(); x += kTintColumnWidth)
        if (const std::optional<ui::Colour> colour = tintColour((*data)[binAtX(geometry, x, data->size())]))
            graphics.fill(ui::Path().addRect(tintColumn(geometry, x)), *colour);
}

/// The background layer's key: the classification snapshot it is tinted with (the rest only
/// changes with the canvas's size, which the layer checks itself).
uint64_t backdropKey(const std::optional<std::vector<float>>& data) {
    uint64_t key = ui::layerKey(ui::kLayerKeySeed, data.has_value());
    if (data)
        for (const float rating : *data) key = ui::layerKey(key, rating);
    return key;
}

void drawAreaShade(ui::Graphics& graphics, const G& geometry, ui::Rect whole) {
    const double middle = geometry.size.width / 2.0;
    graphics.fillLinearGradient(ui::Path().addRect(whole), {middle, G::kPlotTop}, {middle, geometry.plotBottom()},
                                {{0.0, kAreaFill.withAlpha(kAreaTopOpacity)}, {1.0, kAreaFill.withAlpha(0.0)}});
}

/// The same gradient's colour at height y (padded beyond its ends, as the gradient is).
ui::Colour areaShadeAt(const G& geometry, double y) {
    const double along = std::clamp((y - G::kPlotTop) / (geometry.plotBottom() - G::kPlotTop), 0.0, 1.0);
    return kAreaFill.withAlpha(kAreaTopOpacity * (1.0 - along));
}

/// The gradient under the curve changes only from row to row: where the target's pixels can be
/// written, the area is filled row by row in the gradient's colours. Otherwise the gradient is
/// kept as an image of the whole canvas, copied through the area's outline every frame (with
/// coarser anti-aliasing, which halves its cost and looks the same: the area is faint and its
/// top edge lies under the curve's core).
void drawArea(ui::Graphics& graphics, CanvasLayers& layers, const G& geometry, const std::vector<ui::Point>& positions,
              const ui::Path& curve) {
    ui::Path area = curve;
    area.lineTo({positions.back().x, geometry.plotBottom()}).lineTo({positions.front().x, geometry.plotBottom()}).close();
    if (layers.areaRows.fill(graphics, area, [&geometry](double y) { return areaShadeAt(geometry, y); })) return;
    const ui::Rect whole{0.0, 0.0, geometry.size.width, geometry.size.height};
    graphics.save();
    graphics.setFastAntialias(true);
    layers.areaShade.fill(graphics, area, whole, ui::kLayerKeySeed,
                          [&geometry, whole](ui::Graphics& g) { drawAreaShade(g, geometry, whole); });
    graphics.restore();
}

/// Glow, body and core of the curve (width, opacity), back to front; the first is the widest.
constexpr std::array<ui::StrokePass, 3> kCurvePasses{{{6.0, 0.12}, {3.0, 0.4}, {1.5, 1.0}}};

void drawCurve(ui::Graphics& graphics, CanvasLayers& layers, const ui::Path& curve) {
    layers.curve.stroke(graphics, curve, palette::accentCyan, kCurvePasses);
}

/// The frame's curve through the sorted positions (at least two).
ui::Path frameCurve(const CanvasFrame& frame, const std::vector<ui::Point>& positions) {
    return curvePath(positions, frame.animation.lfoPhase(), frame.inputs.lfoDepth, kCurveFlatnessTolerance);
}

/// Where a particle is drawn: on the curve (riding its bulge), moved by its own offsets.
ui::Point particleCentre(const CanvasFrame& frame, const std::vector<ui::Point>& positions, const Particle& particle) {
    const CurveSample sample = sampleCurve(positions, particle.t);
    double y = sample.y;
    const double depth = frame.inputs.lfoDepth;
    if (depth > kLfoDepthThreshold) y += lfoOffset(sample.segment, sample.u, frame.animation.lfoPhase(), depth);
    return {sample.x + particle.scatterOffset, y + particle.wobbleY};
}

/// A particle's brightness at or below 0 (freeze mode's dark phase) draws nothing.
bool isVisible(const Particle& particle) { return particle.alpha > 0.0f; }

ParticleStamp particleStamp(const G& geometry, const Particle& particle, ui::Point at) {
    const float place = static_cast<float>(std::clamp((at.x - G::kPlotLeft) / geometry.plotWidth(), 0.0, 1.0));
    const ui::Colour colour = palette::spectrumColor(place);
    return {at, particle.size, colour.withAlpha(particle.alpha)};
}

void drawParticles(ui::Graphics& graphics, const CanvasFrame& frame, const std::vector<ui::Point>& positions) {
    std::vector<ParticleStamp>& stamps = frame.layers.particleStamps;
    stamps.clear();
    for (const Particle& particle : frame.animation.particleSystem().particles())
        if (isVisible(particle))
            stamps.push_back(particleStamp(frame.geometry, particle, particleCentre(frame, positions, particle)));
    frame.layers.particles.draw(graphics, stamps);
}

ui::Colour ringColour(bool active, bool deleteCandidate) {
    if (!active) return palette::accentCyan;
    return deleteCandidate ? kDeleteRingRed : palette::accentPink;
}

void drawHandle(ui::Graphics& graphics, ui::Point centre, bool active, bool deleteCandidate) {
    if (active) graphics.fill(disc(centre, kHandleGlowRadius), palette::accentCyan.withOpacity(0.15));
    const ui::Colour ring = ringColour(active, deleteCandidate);
    graphics.fill(disc(centre, kHandleRadius), palette::background);
    graphics.stroke(disc(centre, kHandleRadius), ring, {kHandleRingWidth});
    graphics.fill(disc(centre, kHandleDotRadius), ring);
}

/// Handles stay put while the curve breathes: each is kept as a small image around it, drawn
/// again only when it moves or changes state, and stamped every frame.
void drawHandles(ui::Graphics& graphics, const CanvasFrame& frame) {
    const std::optional<UUID>& activeID = frame.editor.activePointID();
    std::vector<std::unique_ptr<ui::LayerCache>>& images = frame.layers.handles;
    if (images.size() > frame.curve.size()) images.resize(frame.curve.size());
    while (images.size() < frame.curve.size()) images.push_back(std::make_unique<ui::LayerCache>());
    for (size_t index = 0; index < frame.curve.size(); ++index) {
        const bool active = activeID && *activeID == frame.curve[index].id;
        const bool deleteCandidate = frame.editor.deleteCandidate();
        const ui::Point centre = frame.geometry.pointPosition(frame.curve[index]);
        const double reach = (active ? kHandleGlowRadius : kHandleRadius + kHandleRingWidth / 2.0) + kHandleImageMargin;
        uint64_t key = ui::layerKey(ui::kLayerKeySeed, centre);
        key = ui::layerKey(ui::layerKey(key, active), deleteCandidate);
        images[index]->paint(graphics, {centre.x - reach, centre.y - reach, 2.0 * reach, 2.0 * reach}, key,
                             [&](ui::Graphics& g) { drawHandle(g, centre, active, deleteCandidate); });
    }
}

void drawLabels(ui::Graphics& graphics, const G& geometry) {
    const ui::Font font{8.0, ui::FontWeight::medium};
    const ui::Colour colour = palette::textTertiary;
    const double labelY = geometry.size.height - kFrequencyLabelInset;
    for (const FrequencyMark& mark : kFrequencyMarks)
        graphics.drawText(mark.label, {geometry.xOfFrequency(mark.hertz), labelY}, font, colour, ui::TextAlign::centre);
    for (const DelayMark& mark : kDelayMarks)
        graphics.drawText(mark.label, {kDelayLabelX, geometry.yOfDelay(mark.milliseconds)}, font, colour,
                          ui::TextAlign::centre);
}

/// The labels lie in the margins left of and below the plot; only those bands are painted.
void paintLabels(ui::Graphics& graphics, CanvasLayers& layers, const G& geometry) {
    const ui::Rect whole{0.0, 0.0, geometry.size.width, geometry.size.height};
    graphics.save();
    ui::Path margins;
    margins.addRect({0.0, 0.0, G::kPlotLeft, geometry.size.height});
    margins.addRect({0.0, geometry.plotBottom(), geometry.size.width, geometry.size.height - geometry.plotBottom()});
    graphics.clip(margins);
    layers.labels.paint(graphics, whole, ui::kLayerKeySeed, [&geometry](ui::Graphics& g) { drawLabels(g, geometry); });
    graphics.restore();
}

/// Centred in the plot, as faint as the labels: the curve is on its way, nothing to do meanwhile.
void drawAwaitingCurve(ui::Graphics& graphics, const G& geometry) {
    const ui::Font font{kAwaitingCurveTextSize, ui::FontWeight::medium};
    const ui::Point centre{G::kPlotLeft + geometry.plotWidth() / 2.0, G::kPlotTop + geometry.plotHeight() / 2.0};
    graphics.drawText(kAwaitingCurveText, centre, font, palette::textTertiary, ui::TextAlign::centre);
}

void drawTooltip(ui::Graphics& graphics, const CanvasCurveEditor& editor, const G& geometry) {
    if (!editor.tooltipText()) return;
    const std::string& text = *editor.tooltipText();
    const ui::Font font{10.0, ui::FontWeight::medium, true};
    const ui::Rect box = tooltipBox(graphics.measureText(text, font), editor.tooltipPosition(), geometry.size);
    ui::Path shape;
    shape.addRoundedRect(box, 4.0, true);
    graphics.fill(shape, palette::panel);
    graphics.stroke(shape, palette::divider, {1.0});
    graphics.drawText(text, {box.x + box.width / 2.0, box.y + box.height / 2.0}, font, kWhite, ui::TextAlign::centre);
}

} // namespace

// Centred above the pointer, then moved inside the canvas: near the left or right edge it
// would be cut off by the window, and below the canvas (the pointer dragged into the delete
// zone and beyond) it would lie under the controls strip, just when the warning matters.
ui::Rect tooltipBox(ui::Size textSize, ui::Point pointer, ui::Size canvas) {
    const double width = textSize.width + 2.0 * kTooltipPaddingX;
    const double height = textSize.height + 2.0 * kTooltipPaddingY;
    const double x = std::clamp(pointer.x - width / 2.0, kTooltipMargin, std::max(kTooltipMargin, canvas.width - kTooltipMargin - width));
    const double y = std::clamp(pointer.y - kTooltipLift - height / 2.0, kTooltipMargin,
                                std::max(kTooltipMargin, canvas.height - kTooltipMargin - height));
    return {x, y, width, height};
}

std::vector<ui::Point> sortedPositions(const std::vector<CurveControlPoint>& curve, const CanvasGeometry& geometry) {
    const std::vector<CurveControlPoint> sorted = sortedByFrequency(curve);
    std::vector<ui::Point> positions;
    positions.reserve(sorted.size());
    for (const CurveControlPoint& point : sorted) positions.push_back(geometry.pointPosition(point));
    return positions;
}

void drawSpectralCanvas(ui::Graphics& graphics, const CanvasFrame& frame) {
    const G& geometry = frame.geometry;
    const ui::Rect whole{0.0, 0.0, geometry.size.width, geometry.size.height};
    // The tint changes only with a new snapshot, a few times a second at most: it is kept in
    // the background's image instead of being filled column by column every frame, over what
    // lies under the canvas when the owner gives that (then the image is opaque and replaces
    // the pixels below instead of being blended with them).
    const std::optional<std::vector<float>>& classification = frame.inputs.classificationData;
    const auto& underlay = frame.inputs.drawUnderlay;
    ui::ScanlineFill& backgroundRows = frame.layers.backgroundRows;
    const auto drawBase = [&geometry, &classification, &underlay, &backgroundRows](ui::Graphics& g) {
        const std::function<ui::Colour(double)> background = [&geometry](double y) { return backgroundAt(geometry, y); };
        if (!underlay || !underlay(g, background)) drawBackground(g, backgroundRows, geometry);
        drawGrid(g, geometry);
        drawClassificationTint(g, geometry, classification);
    };
    const uint64_t key = ui::layerKey(backdropKey(classification), frame.inputs.underlayKey);
    if (underlay)
        frame.layers.backgroundAndGrid.paintOpaque(graphics, whole, key, drawBase);
    else
        frame.layers.backgroundAndGrid.paint(graphics, whole, key, drawBase);
    const std::vector<ui::Point> positions = sortedPositions(frame.curve, geometry);
    if (positions.size() >= 2) {
        const ui::Path curve = frameCurve(frame, positions);
        // The curve's three passes are laid down at once (see LayeredStroke.h), cheaper than three
        // strokes.
        drawArea(graphics, frame.layers, geometry, positions, curve);
        drawCurve(graphics, frame.layers, curve);
        drawParticles(graphics, frame, positions);
    }
    drawHandles(graphics, frame);
    if (frame.inputs.awaitingCurve) drawAwaitingCurve(graphics, geometry);
    paintLabels(graphics, frame.layers, geometry);
    drawTooltip(graphics, frame.editor, geometry);
}

void AnimatedArea::add(ui::Rect painted) {
    // The first and the last column also take what lies beyond the canvas's sides.
    constexpr double kBeyond = std::numeric_limits<double>::infinity();
    for (size_t column = 0; column < columns.size(); ++column) {
        const double left = std::max(painted.x, column == 0 ? -kBeyond : column * columnWidth);
        const double right =
            std::min(painted.x + painted.width, column + 1 == columns.size() ? kBeyond : (column + 1) * columnWidth);
        if (!(right > left)) continue;
        const ui::Rect part{left, painted.y, right - left, painted.height};
        std::optional<ui::Rect>& bounds = columns[column];
        bounds = bounds ? ui::unite(*bounds, part) : part;
    }
}

void AnimatedArea::include(const AnimatedArea& other) {
    for (size_t column = 0; column < columns.size(); ++column)
        if (const std::optional<ui::Rect>& part = other.columns[column])
            columns[column] = columns[column] ? ui::unite(*columns[column], *part) : *part;
}

namespace {
/// A rectangle grown by `margin` on every side.
ui::Rect grown(ui::Rect r, double margin) {
    return {r.x - margin, r.y - margin, r.width + 2.0 * margin, r.height + 2.0 * margin};
}

/// What the curve's stroke paints, piece by piece: each piece lies within the hull of its points
/// (a Bezier piece within that of its control points), and the stroke within half its widest
/// pass's width of the pieces.
void addCurve(AnimatedArea& area, const ui::Path& curve) {
    const double reach = kCurvePasses[0].width / 2.0 + kAntialiasAllowance;
    ui::Point current;
    for (const ui::Path::Op& op : curve.ops()) {
        const int points = op.kind == ui::Path::Op::curve ? 3 : (op.kind == ui::Path::Op::line ? 1 : 0);
        if (op.kind == ui::Path::Op::move) current = {op.v[0], op.v[1]};
        if (points == 0) continue;
        ui::Rect hull{current.x, current.y, 0.0, 0.0};
        for (int i = 0; i < points; ++i) hull = ui::unite(hull, {op.v[2 * i], op.v[2 * i + 1], 0.0, 0.0});
        area.add(grown(hull, reach));
        current = {op.v[2 * points - 2], op.v[2 * points - 1]};
    }
}
} // namespace

AnimatedArea animatedArea(const CanvasFrame& frame) {
    AnimatedArea area;
    area.columnWidth = std::ceil(frame.geometry.size.width / double(area.columns.size()));
    const std::vector<ui::Point> positions = sortedPositions(frame.curve, frame.geometry);
    if (positions.size() < 2) return area;
    addCurve(area, frameCurve(frame, positions));
    for (const Particle& particle : frame.animation.particleSystem().particles()) {
        if (!isVisible(particle)) continue;
        const ui::Point centre = particleCentre(frame, positions, particle);
        const double reach = ParticleSprites::reach(particle.size) + kAntialiasAllowance;
        area.add({centre.x - reach, centre.y - reach, 2.0 * reach, 2.0 * reach});
    }
    return area;
}

} // namespace mirel
