// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/controls/ControlsStripView.h"

#include "editor/controls/ControlsStyle.h"
#include "editor/parameters/MirroredParameter.h"
#include "ui/TextMeasure.h"
#include "editor/controls/RotaryKnobView.h"
#include "editor/controls/SyncToggleView.h"

#include <algorithm>

namespace mirel {

namespace {

constexpr double kDividerWidth = 1.0;

ui::Size preferredSizeOf(const ui::View& control) {
    if (const auto* knob = dynamic_cast<const RotaryKnobView*>(&control)) return knob->preferredSize();
    return static_cast<const SyncToggleView&>(control).preferredSize();
}

double rowWidth(const ControlsStripView::Section& section) {
    double width = section.spacing * double(section.controls.size() - 1);
    for (const auto& control : section.controls) width += preferredSizeOf(*control).width;
    return width;
}

double rowHeight(const ControlsStripView::Section& section) {
    double height = 0.0;
    for (const auto& control : section.controls) height = std::max(height, preferredSizeOf(*control).height);
    return height;
}

double titleHeight(const ControlsStripView::Section& section) {
    return ui::measureText(section.title, controls::sectionTitleFont).height;
}

/// The top of a section's column (title, spacing, row), centred in the strip's height.
double columnTop(const ControlsStripView::Section& section, double stripHeight) {
    const double column = titleHeight(section) + ControlsStripView::titleSpacing + rowHeight(section);
    return (stripHeight - column) / 2.0;
}

void drawBackground(ui::Graphics& g, ui::Rect area) {
    const ui::Path whole = ui::Path().addRect(area);
    g.fill(whole, controls::panel);
    g.fillLinearGradient(whole, {0.0, area.y}, {0.0, area.y + area.height},
                         {{0.0, controls::white(0.04)}, {1.0, controls::white(0.0)}});
    g.fill(ui::Path().addRect({area.x, area.y, area.width, 1.0}), controls::divider);
}

} // namespace

ControlsStripView::ControlsStripView(std::shared_ptr<ObservableAUParameterGroup> tree)
    : parameterTree(std::move(tree)) {
    using A = ParameterAddress;
    const auto knobFor = [this](ParameterAddress address) {
        auto knob = std::make_shared<RotaryKnobView>(mirroredParameter(*parameterTree, address));
        mKnobs.push_back(knob);
        return std::static_pointer_cast<ui::View>(knob);
    };
    mSyncToggle = std::make_shared<SyncToggleView>(mirroredParameter(*parameterTree, A::tempoSync));
    mSections = {
        {"I/O", {knobFor(A::inputGain), knobFor(A::outputGain)}, 16.0},
        {"MIX", {knobFor(A::dryWet), knobFor(A::feedback), knobFor(A::sourceSensitivity)}, 16.0},
        {"MODULATION", {knobFor(A::lfoRate), knobFor(A::lfoDepth), mSyncToggle}, 12.0},
        {"SCATTER", {knobFor(A::scatterSpeed)}, 16.0},
    };
    for (const Section& section : mSections)
        for (const auto& control : section.controls) addChild(control);
}

std::shared_ptr<RotaryKnobView> ControlsStripView::knob(const std::string& identifier) const {
    for (const auto& knob : mKnobs) {
        const auto platform = knob->param->parameter.get().lock();
        if (platform && platform->identifier() == identifier) return knob;
    }
    return nullptr;
}

double ControlsStripView::sectionWidth() const {
    const double dividers = kDividerWidth * double(mSections.size() - 1);
    return std::max(0.0, (bounds().width - 2.0 * horizontalPadding - dividers) / double(mSections.size()));
}

double ControlsStripView::sectionLeft(size_t index) const {
    return horizontalPadding + double(index) * (sectionWidth() + kDividerWidth);
}

void ControlsStripView::layout() {
    for (size_t i = 0; i < mSections.size(); ++i) {
        const Section& section = mSections[i];
        const double rowTop = columnTop(section, bounds().height) + titleHeight(section) + titleSpacing;
        const double rowTall = rowHeight(section);
        double x = sectionLeft(i) + (sectionWidth() - rowWidth(section)) / 2.0;
        for (const auto& control : section.controls) {
            const ui::Size size = preferredSizeOf(*control);
            control->setFrame({x, rowTop + (rowTall - size.height) / 2.0, size.width, size.height});
            x += size.width + section.spacing;
        }
    }
}

void ControlsStripView::draw(ui::Graphics& graphics) {
    mLayer.paint(graphics, bounds(), ui::kLayerKeySeed, [this](ui::Graphics& g) { drawStrip(g); });
}

void ControlsStripView::drawStrip(ui::Graphics& graphics) const {
    const ui::Rect area = bounds();
    drawBackground(graphics, area);
    for (size_t i = 0; i < mSections.size(); ++i) {
        const Section& section = mSections[i];
        const double top = columnTop(section, area.height);
        const ui::Point titleCentre{sectionLeft(i) + sectionWidth() / 2.0, top + titleHeight(section) / 2.0};
        graphics.drawText(section.title, titleCentre, controls::sectionTitleFont, controls::textTertiary,
                          ui::TextAlign::centre);
        if (i + 1 == mSections.size()) continue;
        const ui::Rect divider{sectionLeft(i) + sectionWidth(), dividerInset, kDividerWidth,
                               area.height - 2.0 * dividerInset};
        graphics.fill(ui::Path().addRect(divider), controls::divider);
    }
}

} // namespace mirel
