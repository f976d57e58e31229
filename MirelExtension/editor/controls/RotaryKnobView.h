// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/LayerCache.h"
#include "editor/parameters/ObservableAUParameter.h"
#include "ui/View.h"

#include <numbers>

namespace mirel {

/// A dial that edits one mirrored parameter: dragging up raises it (200 points cover the whole
/// range, ten times as many with Shift held), a wheel notch moves it by a hundredth of its range
/// (a thousandth with Shift), a double click resets it to the value it had when the editor was
/// built, and the value is shown in the dial only while it is dragged. The parameter's name sits
/// under the dial.
class RotaryKnobView : public ui::View {
public:
    static constexpr double size = 52.0;                              ///< the dial's width and height
    static constexpr double arcStart = 1.25 * std::numbers::pi;       ///< angle of the minimum, up left
    static constexpr double arcRange = 1.5 * std::numbers::pi;        ///< swept clockwise to the maximum
    static constexpr double labelSpacing = 4.0;
    static constexpr double dragPointsForFullRange = 200.0;
    static constexpr double wheelNotchShareOfRange = 0.01;
    /// Shift-drags and Shift-wheel notches move the value this much slower.
    static constexpr double fineAdjustmentFactor = 0.1;

    explicit RotaryKnobView(std::shared_ptr<ObservableAUParameter> param);
    ~RotaryKnobView() override;

    const std::shared_ptr<ObservableAUParameter> param;

    bool isDragging() const { return mIsDragging; }
    /// Wide enough for the dial and the label, tall enough for both.
    ui::Size preferredSize() const;
    /// The dial's square in the knob's coordinates: top, centred.
    ui::Rect dialRect() const;

    /// One change of a vertical drag, `location` in the dial's coordinates; the first one
    /// starts the gesture. `fine` (Shift held) moves the value at a tenth of the speed.
    void dragChanged(ui::Point location, bool fine = false);
    void dragEnded();
    /// `notches` of the wheel (positive: up, raising the value). Each turn is a whole gesture of
    /// its own, touch with the new value then release, so a host records it like a drag; during
    /// a drag it is part of that drag's gesture. At an end of the range nothing is sent.
    void turnWheel(double notches, bool fine);
    /// Back to the value the parameter had when the editor was built, as touch then release.
    void resetToDefault();

    void draw(ui::Graphics& graphics) override;
    bool pointerDown(const ui::PointerEvent& event) override;
    void pointerDragged(const ui::PointerEvent& event) override;
    void pointerUp(const ui::PointerEvent& event) override;
    bool scrolled(const ui::ScrollEvent& event) override;
    ui::Cursor cursorAt(ui::Point location) const override;

private:
    ui::Point inDial(ui::Point location) const;
    void setDragging(bool dragging);
    /// The parameter's value moved by `share` of its range, kept inside the range.
    AUValue valueMovedBy(double share) const;

    void drawKnob(ui::Graphics& graphics) const;

    bool mIsDragging = false;
    double mLastDragY = 0.0;
    uint64_t mValueObservation = 0;
    ui::LayerCache mLayer; // drawn again when the value or the dragging state changes
};

} // namespace mirel
