// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "LayerCache.h"
#include "ObservableAUParameter.h"
#include "View.h"

#include <numbers>

namespace mirel {

/// A dial that edits one mirrored parameter: dragging up raises it (200 points cover the whole
/// range), a double click resets it to the value it had when the editor was built, and the value
/// is shown in the dial only while it is dragged. The parameter's name sits under the dial.
class RotaryKnobView : public ui::View {
public:
    static constexpr double size = 52.0;                              ///< the dial's width and height
    static constexpr double arcStart = 1.25 * std::numbers::pi;       ///< angle of the minimum, up left
    static constexpr double arcRange = 1.5 * std::numbers::pi;        ///< swept clockwise to the maximum
    static constexpr double labelSpacing = 4.0;
    static constexpr double dragPointsForFullRange = 200.0;

    explicit RotaryKnobView(std::shared_ptr<ObservableAUParameter> param);
    ~RotaryKnobView() override;

    const std::shared_ptr<ObservableAUParameter> param;

    bool isDragging() const { return mIsDragging; }
    /// Wide enough for the dial and the label, tall enough for both.
    ui::Size preferredSize() const;
    /// The dial's square in the knob's coordinates: top, centred.
    ui::Rect dialRect() const;

    /// One change of a vertical drag, `location` in the dial's coordinates; the first one
    /// starts the gesture.
    void dragChanged(ui::Point location);
    void dragEnded();
    /// Back to the value the parameter had when the editor was built, as touch then release.
    void resetToDefault();

    void draw(ui::Graphics& graphics) override;
    bool pointerDown(const ui::PointerEvent& event) override;
    void pointerDragged(const ui::PointerEvent& event) override;
    void pointerUp(const ui::PointerEvent& event) override;
    ui::Cursor cursorAt(ui::Point location) const override;

private:
    ui::Point inDial(ui::Point location) const;
    void setDragging(bool dragging);

    void drawKnob(ui::Graphics& graphics) const;

    bool mIsDragging = false;
    double mLastDragY = 0.0;
    uint64_t mValueObservation = 0;
    ui::LayerCache mLayer; // drawn again when the value or the dragging state changes
};

} // namespace mirel
