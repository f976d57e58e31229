// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ButtonView.h"
#include "Animation.h"
#include "KernelConstants.h"
#include "Observable.h"
#include "LayerCache.h"
#include "View.h"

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
    const std::string& presetButtonText() const { return mPresetButtonText; }

    /// A click on a mode button: the pill slides to it (0.25 s, ease-in-out), the mode is
    /// written, then `onModeChange` is called, also when the mode was already selected.
    void clickMode(SpectralMode mode);

    ui::Rect modeButtonFrame(SpectralMode mode) const;
    /// The selection pill's frame at time `now`, in the bar's coordinates.
    ui::Rect selectionPillFrame(double now) const { return mPill.value(now); }
    bool isPillMoving(double now) const { return mPill.isAnimating(now); }
    const std::shared_ptr<ui::ButtonView>& presetButton() const { return mPresetButton; }
    const std::shared_ptr<ui::ButtonView>& saveButton() const { return mSaveButton; }

    void draw(ui::Graphics& graphics) override;
    void layout() override;

private:
    ui::Size modeButtonSize(SpectralMode mode) const;
    ui::Size presetButtonSize() const;
    ui::Rect selectorFrame() const;
    void drawBar(ui::Graphics& graphics, ui::Rect pill) const;
    void drawModeLabel(ui::Graphics& graphics, SpectralMode mode, ui::Rect bounds) const;
    void drawPresetButton(ui::Graphics& graphics, ui::Rect bounds) const;

    /// Text sizes, measured once (mode labels, title) or when the name changes: drawing runs
    /// every display frame.
    std::array<ui::Size, 3> mModeLabelSizes{};
    double mTitleWidth = 0.0;
    ui::Size mPresetTextSize;

    ui::Observable<SpectralMode>& mCurrentMode;
    Callbacks mCallbacks;
    std::function<double()> mClock;
    uint64_t mModeObservation = 0;
    std::string mPresetButtonText;
    ui::AnimatedValue<ui::Rect> mPill;
    bool mPillPlaced = false;
    std::array<std::shared_ptr<ui::ButtonView>, 3> mModeButtons;
    std::shared_ptr<ui::ButtonView> mPresetButton;
    std::shared_ptr<ui::ButtonView> mSaveButton;
    ui::LayerCache mLayer; // the band and the selector, drawn again when the pill moves
};

} // namespace mirel
