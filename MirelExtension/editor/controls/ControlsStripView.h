// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/LayerCache.h"
#include "editor/parameters/ObservableAUParameterGroup.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace mirel {

class RotaryKnobView;
class SyncToggleView;

/// The band along the bottom of the editor: nine knobs and the tempo-sync toggle in four titled
/// sections (I/O, MIX, MODULATION, SCATTER) of equal width, separated by thin dividers. The mode
/// is edited elsewhere. All values live in the parameter mirrors; the strip keeps none.
class ControlsStripView : public ui::View {
public:
    static constexpr double height = 120.0;
    static constexpr double horizontalPadding = 24.0;
    static constexpr double dividerInset = 16.0;
    static constexpr double titleSpacing = 6.0;

    explicit ControlsStripView(std::shared_ptr<ObservableAUParameterGroup> parameterTree);

    const std::shared_ptr<ObservableAUParameterGroup> parameterTree;

    /// The knob of the parameter with this identifier, or null.
    std::shared_ptr<RotaryKnobView> knob(const std::string& identifier) const;
    const std::shared_ptr<SyncToggleView>& syncToggle() const { return mSyncToggle; }

    void draw(ui::Graphics& graphics) override;
    void layout() override;

    struct Section {
        std::string title;
        std::vector<std::shared_ptr<ui::View>> controls;
        double spacing;
    };

private:
    void drawStrip(ui::Graphics& graphics) const;
    double sectionWidth() const;
    double sectionLeft(size_t index) const;

    std::vector<Section> mSections;
    std::vector<std::shared_ptr<RotaryKnobView>> mKnobs;
    std::shared_ptr<SyncToggleView> mSyncToggle;
    ui::LayerCache mLayer; // the band, section titles and dividers: they only change with the size
};

} // namespace mirel
