// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/topbar/TopBarView.h"

#include "editor/controls/ControlsStyle.h"
#include "ui/TextMeasure.h"
#include "plugin/SpectralModeModel.h"

#include <algorithm>

namespace mirel {

namespace {

const ui::Font kTitleFont{.size = 16.0, .weight = ui::FontWeight::bold, .monospaced = true, .tracking = 4.0};
const ui::Font kModeFont{.size = 10.0, .weight = ui::FontWeight::bold, .tracking = 1.5, .uppercase = true};
const ui::Font kPresetNameFont{.size = 11.0, .weight = ui::FontWeight::medium};
constexpr const char* kTitle = "MIREL";
constexpr double kChevronSide = 7.0;
constexpr double kChevronLineWidth = 1.5;
constexpr double kSaveIconSide = 12.0;
constexpr double kSaveIconLineWidth = 1.3;
constexpr double kSelectorFillOpacity = 0.05;
constexpr double kPillOpacity = 0.2;
constexpr double kButtonFillOpacity = 0.05;
constexpr double kTopGlowOpacity = 0.04;
constexpr double kDividerHeight = 1.0;
constexpr const char* kDirtyMarker = " *";
/// Between the five items of the row (title, space, selector, space, preset controls).
constexpr double kRowSpacings = 4.0;
/// The preset button beside its text: the padding, the gap and the chevron.
constexpr double kPresetButtonChrome =
    TopBarView::presetButtonContentSpacing + kChevronSide + 2.0 * TopBarView::presetButtonPaddingX;
/// The tooltip stands out from the canvas it hangs over: nearly opaque.
constexpr double kTooltipFillOpacity = 0.95;

ui::HoverTooltip::Style tooltipStyle() {
    return {.font = kPresetNameFont,
            .text = controls::textPrimary,
            .fill = controls::background.withAlpha(kTooltipFillOpacity),
            .outline = controls::divider};
}

size_t indexOf(SpectralMode mode) { return size_t(rawValue(mode)); }

ui::Path pillShape(ui::Rect r) { return ui::Path().addRoundedRect(r, std::min(r.width, r.height) / 2.0, true); }

/// The preset and save buttons' shared face: a rounded rectangle, lightly filled and outlined.
void drawButtonFace(ui::Graphics& g, ui::Rect bounds) {
    const ui::Path shape = ui::Path().addRoundedRect(bounds, TopBarView::presetButtonCornerRadius, true);
    g.fill(shape, controls::white(kButtonFillOpacity));
    g.stroke(shape, controls::divider, {.width = 1.0});
}

ui::Rect centredIn(ui::Rect area, double side) {
    return {area.x + (area.width - side) / 2.0, area.y + (area.height - side) / 2.0, side, side};
}

} // namespace

/// The preset button tells the bar when the pointer comes to rest on it and when it leaves or
/// presses, for the tooltip.
class TopBarView::PresetButton : public ui::ButtonView {
public:
    PresetButton(Drawing drawing, std::function<void()> onClick, std::function<void(bool)> onResting)
        : ButtonView(std::move(drawing), std::move(onClick)), mOnResting(std::move(onResting)) {}
    void pointerEntered(const ui::PointerEvent&) override { mOnResting(true); }
    void pointerExited() override { mOnResting(false); }
    bool pointerDown(const ui::PointerEvent& event) override {
        mOnResting(false);
        return ButtonView::pointerDown(event);
    }

private:
    std::function<void(bool)> mOnResting;
};

std::string presetButtonTitle(const std::string& presetName, bool isDirty) {
    return isDirty ? presetName + kDirtyMarker : presetName;
}

TopBarView::TopBarView(ui::Observable<SpectralMode>& currentMode, Callbacks callbacks, std::function<double()> clock)
    : mCurrentMode(currentMode), mCallbacks(std::move(callbacks)), mClock(std::move(clock)), mTooltip(tooltipStyle()) {
    for (SpectralMode mode : kAllSpectralModes) mModeLabelSizes[indexOf(mode)] = ui::measureText(displayName(mode), kModeFont);
    mTitleWidth = ui::measureText(kTitle, kTitleFont).width;
    for (SpectralMode mode : kAllSpectralModes) {
        auto button = std::make_shared<ui::ButtonView>(
            [this, mode](ui::Graphics& g, ui::Rect bounds) { drawModeLabel(g, mode, bounds); },
            [this, mode] { clickMode(mode); });
        button->drawingKey = [this, mode] { return ui::layerKey(ui::kLayerKeySeed, mode == mCurrentMode.get()); };
        mModeButtons[indexOf(mode)] = button;
        addChild(button);
    }
    mPresetButton = std::make_shared<PresetButton>(
        [this](ui::Graphics& g, ui::Rect bounds) { drawPresetButton(g, bounds); },
        [this] {
            if (mCallbacks.onPresetTap) mCallbacks.onPresetTap();
        },
        [this](bool resting) { presetHoverChanged(resting); });
    mSaveButton = std::make_shared<ui::ButtonView>(
        [](ui::Graphics& g, ui::Rect bounds) {
            drawButtonFace(g, bounds);
            g.drawSymbol("square.and.arrow.down", centredIn(bounds, kSaveIconSide), controls::textSecondary,
                         kSaveIconLineWidth);
        },
        [this] {
            if (mCallbacks.onSaveTap) mCallbacks.onSaveTap();
        });
    mPresetButton->drawingKey = [this] { return std::hash<std::string>{}(mShownPresetText); };
    mSaveButton->drawingKey = [] { return ui::kLayerKeySeed; };
    addChild(mPresetButton);
    addChild(mSaveButton);
    mModeObservation = mCurrentMode.observe([this] {
        mPill.animateTo(modeButtonFrame(mCurrentMode.get()), mClock(), pillSlideSeconds, ui::Easing::easeInOut);
        setNeedsDisplay();
    });
}

TopBarView::~TopBarView() { mCurrentMode.removeObserver(mModeObservation); }

void TopBarView::setPresetState(const std::string& presetName, bool isDirty) {
    const std::string text = presetButtonTitle(presetName, isDirty);
    if (text == mPresetButtonText) return;
    mPresetName = presetName;
    mIsDirty = isDirty;
    mPresetButtonText = text;
    hideTooltip(); // it would show the old name
    layout(); // the button's width follows the name
    setNeedsDisplay();
}

// The dirty marker stays whole after the ellipsis: it tells of unsaved changes however long
// the name.
void TopBarView::fitPresetText() {
    const double room = std::max(0.0, presetButtonMaximumWidth() - kPresetButtonChrome);
    if (ui::measureText(mPresetButtonText, kPresetNameFont).width <= room) {
        mShownPresetText = mPresetButtonText;
    } else {
        const std::string marker = mIsDirty ? kDirtyMarker : "";
        const double markerWidth = ui::measureText(marker, kPresetNameFont).width;
        mShownPresetText = ui::ellipsized(mPresetName, room - markerWidth, kPresetNameFont) + marker;
    }
    mPresetTextSize = ui::measureText(mShownPresetText, kPresetNameFont);
}

double TopBarView::presetButtonMaximumWidth() const {
    const double others = mTitleWidth + selectorWidth() + presetControlsSpacing + saveButtonSide;
    return bounds().width - 2.0 * horizontalPadding - others - kRowSpacings * itemSpacing;
}

// Only a name cut short has a tooltip: a whole one says nothing more.
void TopBarView::presetHoverChanged(bool resting) {
    hideTooltip();
    if (!resting || mShownPresetText == mPresetButtonText) return;
    mTooltip.begin(mPresetButtonText, mPresetButton->frame(),
                   {horizontalPadding, 0.0, bounds().width - 2.0 * horizontalPadding, height}, mClock());
}

void TopBarView::hideTooltip() {
    if (mTooltip.isVisible(mClock())) setNeedsDisplay(mTooltip.frame());
    mTooltip.end();
}

void TopBarView::advanceFrame(double now) {
    if (isPillMoving(now)) setNeedsDisplay();
    if (mTooltip.appearedSince(now)) setNeedsDisplay(mTooltip.frame());
}

void TopBarView::clickMode(SpectralMode mode) {
    mCurrentMode = mode;
    if (mCallbacks.onModeChange) mCallbacks.onModeChange(mode);
}

ui::Size TopBarView::modeButtonSize(SpectralMode mode) const {
    const ui::Size text = mModeLabelSizes[indexOf(mode)];
    return {text.width + 2.0 * modeLabelPaddingX, text.height + 2.0 * modeLabelPaddingY};
}

ui::Size TopBarView::presetButtonSize() const {
    const ui::Size text = mPresetTextSize;
    return {text.width + kPresetButtonChrome,
            std::max(text.height, kChevronSide) + 2.0 * presetButtonPaddingY};
}

double TopBarView::selectorWidth() const {
    double width = 2.0 * selectorPadding + modeButtonSpacing * double(kAllSpectralModes.size() - 1);
    for (SpectralMode mode : kAllSpectralModes) width += modeButtonSize(mode).width;
    return width;
}

// A row of title, flexible space, selector, flexible space, preset controls: the two spaces
// share what the three items leave free.
ui::Rect TopBarView::selectorFrame() const {
    const double width = selectorWidth();
    double buttonHeight = 0.0;
    for (SpectralMode mode : kAllSpectralModes) buttonHeight = std::max(buttonHeight, modeButtonSize(mode).height);
    const double titleWidth = mTitleWidth;
    const double presetsWidth = presetButtonSize().width + presetControlsSpacing + saveButtonSide;
    const double free = bounds().width - 2.0 * horizontalPadding - titleWidth - width - presetsWidth - kRowSpacings * itemSpacing;
    const double x = horizontalPadding + titleWidth + itemSpacing + std::max(0.0, free / 2.0) + itemSpacing;
    const double tall = buttonHeight + 2.0 * selectorPadding;
    return {x, (height - tall) / 2.0, width, tall};
}

ui::Rect TopBarView::modeButtonFrame(SpectralMode mode) const {
    const ui::Rect selector = selectorFrame();
    double x = selector.x + selectorPadding;
    for (SpectralMode each : kAllSpectralModes) {
        const ui::Size size = modeButtonSize(each);
        if (each == mode) return {x, (height - size.height) / 2.0, size.width, size.height};
        x += size.width + modeButtonSpacing;
    }
    return {};
}

void TopBarView::layout() {
    fitPresetText();
    for (SpectralMode mode : kAllSpectralModes) mModeButtons[indexOf(mode)]->setFrame(modeButtonFrame(mode));
    const ui::Size preset = presetButtonSize();
    const double saveX = bounds().width - horizontalPadding - saveButtonSide;
    mSaveButton->setFrame({saveX, (height - saveButtonSide) / 2.0, saveButtonSide, saveButtonSide});
    mPresetButton->setFrame(
        {saveX - presetControlsSpacing - preset.width, (height - preset.height) / 2.0, preset.width, preset.height});
    const double now = mClock();
    if (!mPill.isAnimating(now)) mPill.setImmediately(modeButtonFrame(mCurrentMode.get()));
}

void TopBarView::draw(ui::Graphics& graphics) {
    const ui::Rect pill = selectionPillFrame(mClock());
    uint64_t key = ui::kLayerKeySeed;
    for (const double edge : {pill.x, pill.y, pill.width, pill.height}) key = ui::layerKey(key, edge);
    mLayer.paint(graphics, bounds(), key, [this, pill](ui::Graphics& g) { drawBar(g, pill); });
    mTooltip.draw(graphics, mClock()); // below the buttons, over the canvas
}

void TopBarView::drawBar(ui::Graphics& graphics, ui::Rect pill) const {
    const ui::Rect area = bounds();
    const ui::Path whole = ui::Path().addRect(area);
    graphics.fill(whole, controls::panel);
    graphics.fillLinearGradient(whole, {0.0, 0.0}, {0.0, area.height},
                                {{0.0, controls::white(kTopGlowOpacity)}, {1.0, controls::white(0.0)}});
    graphics.fill(ui::Path().addRect({0.0, area.height - kDividerHeight, area.width, kDividerHeight}),
                  controls::divider);
    graphics.drawText(kTitle, {horizontalPadding, area.height / 2.0}, kTitleFont, controls::accentCyan);
    graphics.fill(pillShape(selectorFrame()), controls::white(kSelectorFillOpacity));
    graphics.fill(pillShape(pill), controls::accentCyan.withAlpha(kPillOpacity));
}

void TopBarView::drawModeLabel(ui::Graphics& g, SpectralMode mode, ui::Rect bounds) const {
    const ui::Colour colour = mode == mCurrentMode.get() ? controls::white(1.0) : controls::textSecondary;
    g.drawText(displayName(mode), {bounds.width / 2.0, bounds.height / 2.0}, kModeFont, colour, ui::TextAlign::centre);
}

void TopBarView::drawPresetButton(ui::Graphics& g, ui::Rect bounds) const {
    drawButtonFace(g, bounds);
    const double textWidth = mPresetTextSize.width;
    g.drawText(mShownPresetText, {presetButtonPaddingX, bounds.height / 2.0}, kPresetNameFont, controls::textPrimary);
    const double chevronX = presetButtonPaddingX + textWidth + presetButtonContentSpacing;
    g.drawSymbol("chevron.down", {chevronX, (bounds.height - kChevronSide) / 2.0, kChevronSide, kChevronSide},
                 controls::textSecondary, kChevronLineWidth);
}

} // namespace mirel
