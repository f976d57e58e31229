// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/View.h"

#include <memory>

namespace mirel::ui {

/// A vertically scrolling area: shows a window of its content (whose height the owner sets
/// with `setContentHeight`), scrolled by the wheel or by dragging the indicator along the right
/// edge, which is visible whenever there is more content than room.
class ScrollView : public View {
public:
    static constexpr double pointsPerWheelStep = 24.0;
    static constexpr double indicatorWidth = 3.0;
    static constexpr double indicatorInset = 2.0;
    static constexpr double minimumIndicatorLength = 16.0;

    explicit ScrollView(std::shared_ptr<View> content);

    void setContentHeight(double contentHeight);
    double contentHeight() const { return mContentHeight; }
    /// How far the content is scrolled up, 0 to `maximumOffset`.
    double offset() const { return mOffset; }
    void setOffset(double offset);
    double maximumOffset() const;
    /// The indicator's rectangle in the scroll view, or an empty one when everything fits.
    Rect indicatorFrame() const;

    bool clipsToBounds() const override { return true; }
    void layout() override;
    bool scrolled(const ScrollEvent& event) override;

private:
    class Indicator;
    std::shared_ptr<View> mContent;
    std::shared_ptr<Indicator> mIndicator;
    double mContentHeight = 0.0;
    double mOffset = 0.0;
};

} // namespace mirel::ui
