// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/ButtonView.h"
#include "editor/parameters/ObservableAUParameter.h"

namespace mirel {

/// The "SYNC" button of the modulation section: lit while the tempo-sync parameter is on (0.5
/// or more); a click (a press released over it, as any button) flips it in one gesture, touch
/// then release.
class SyncToggleView : public ui::ButtonView {
public:
    static constexpr double horizontalPadding = 8.0;
    static constexpr double verticalPadding = 4.0;
    static constexpr double cornerRadius = 4.0;

    explicit SyncToggleView(std::shared_ptr<ObservableAUParameter> param);
    ~SyncToggleView() override;

    const std::shared_ptr<ObservableAUParameter> param;

    bool isOn() const { return param->value() >= 0.5f; }
    void click();
    ui::Size preferredSize() const;

    void draw(ui::Graphics& graphics) override;

private:
    void drawToggle(ui::Graphics& graphics) const;

    uint64_t mValueObservation = 0;
    ui::LayerCache mLayer;
};

} // namespace mirel
