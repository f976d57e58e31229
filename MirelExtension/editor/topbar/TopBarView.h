// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/ButtonView.h"
#include "ui/Animation.h"
#include "ui/HoverTooltip.h"
#include "kernel/KernelConstants.h"
#include "ui/Observable.h"
#include "ui/LayerCache.h"
#include "ui/View.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace mirel {

/// "Init" with unsaved changes reads "Init *".
std::string presetButtonTitle(const std::string& presetName, bool isDirty);

/// The band along the top of the editor: the title "MIREL", the mode selector with a selection
/// pill that slides to the chosen mode, and the preset controls (the current preset's name,
/// which opens the browser, and the save button). It owns no data: the mode is the root view's,
/// the name and the dirty flag are handed in, and the callbacks do the work.
///
/// The pieces never overlap: the preset button takes at most the room the title, the selector
/// and the save button leave, and a name longer than that ends in an ellipsis, shown whole in a
/// tooltip under the button while the pointer rests on it. The tooltip hangs over the canvas, so
/// the bar is drawn after it.
class TopBarView : public ui::View {
public:
    static constexpr double height = 44.0;
    static constexpr double horizontalPadding = 16.0;
    static constexpr double itemSpacing = 8.0;         ///< the toolkit's default spacing in a row
    static constexpr double modeButtonSpacing = 2.0;
    static constexpr double selectorPadding = 2.0;
    static constexpr double modeLabelPaddingX = 16.0;
    static constexpr double modeLabelPaddingY = 6.0;
    static constexpr double pillSlideSeconds = 0.25;
    static constexpr double presetControlsSpacing = 8.0;
    static constexpr double presetButtonPaddingX = 10.0;
    static constexpr double presetButtonPaddingY = 5.0;
    static constexpr double presetButtonContentSpacing = 4.0;
    static constexpr double presetButtonCornerRadius = 6.0;
    static constexpr double saveButtonSide = 28.0;

    struct Callbacks {
        std::function<void(SpectralMode)> onModeChange;
        std::function<void()> onPresetTap;
        std::function<void()> onSaveTap;
    };

    /// `currentMode` is the root view's; it must outlive the bar. `clock` gives the time the
    /// pill's slide is measured on (the event loop's monotonic clock).
    TopBarView(ui::Observable<SpectralMode>& currentMode, Callbacks callbacks, std::function<double()> clock);
    ~TopBarView() override;

    void setPresetState(const std::string& presetName, bool isDirty);
    /// The name with the dirty marker, whole.
    const std::string& presetButtonText() const { return mPresetButtonText; }
    /// What the button shows of it: the name cut short with an ellipsis where it does not fit,
    /// the dirty marker kept.
    const std::string& shownPresetText() const { return mShownPresetText; }
    /// The widest the preset button may be in the bar's present width.
    double presetButtonMaximumWidth() const;

    /// A click on a mode button: the pill slides to it (0.25 s, ease-in-out), the mode is
    /// written, then `onModeChange` is called, also when the mode was already selected.
    void clickMode(SpectralMode mode);

    ui::Rect modeButtonFrame(SpectralMode mode) const;
    /// The selection pill's frame at time `now`, in the bar's coordinates.
    ui::Rect selectionPillFrame(double now) const { return mPill.value(now); }
    bool isPillMoving(double now) const { return mPill.isAnimating(now); }
    /// One display frame at time `now`: draws again what moves (the pill) or appears (the
    /// tooltip).
    void advanceFrame(double now);
    const ui::HoverTooltip& presetTooltip() const { return mTooltip; }
    const std::shared_ptr<ui::ButtonView>& presetButton() const { return mPresetButton; }
    const std::shared_ptr<ui::ButtonView>& saveButton() const { return mSaveButton; }

    void draw(ui::Graphics& graphics) override;
    void layout() override;

private:
    class PresetButton;

    ui::Size modeButtonSize(SpectralMode mode) const;
    ui::Size presetButtonSize() const;
    double selectorWidth() const;
    ui::Rect selectorFrame() const;
    /// Cuts the shown name to the room the bar leaves it.
    void fitPresetText();
    void presetHoverChanged(bool resting);
    void hideTooltip();
    void drawBar(ui::Graphics& graphics, ui::Rect pill) const;
    void drawModeLabel(ui::Graphics& graphics, SpectralMode mode, ui::Rect bounds) const;
    void drawPresetButton(ui::Graphics& graphics, ui::Rect bounds) const;

    /// Text sizes, measured once (mode labels, title) or when the name changes: drawing runs
    /// every display frame.
    std::array<ui::Size, 3> mModeLabelSizes{};
    double mTitleWidth = 0.0;
    ui::Size mPresetTextSize; ///< of the shown text

    ui::Observable<SpectralMode>& mCurrentMode;
    Callbacks mCallbacks;
    std::function<double()> mClock;
    uint64_t mModeObservation = 0;
    std::string mPresetName;
    bool mIsDirty = false;
    std::string mPresetButtonText;
    std::string mShownPresetText;
    ui::HoverTooltip mTooltip;
    ui::AnimatedValue<ui::Rect> mPill;
    bool mPillPlaced = false;
    std::array<std::shared_ptr<ui::ButtonView>, 3> mModeButtons;
    std::shared_ptr<ui::ButtonView> mPresetButton;
    std::shared_ptr<ui::ButtonView> mSaveButton;
    ui::LayerCache mLayer; // the band and the selector, drawn again when the pill moves
};

} // namespace mirel
