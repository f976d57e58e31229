// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The view a host makes for a unit that shows no editor of its own: one slider per parameter,
// with its name and value, in the unit's parameter order.

#include "component/RemoteAudioUnit.h"
#include "ui/View.h"

#include <memory>

namespace mirel::host {

class GenericParameterView : public ui::View {
public:
    static constexpr double kRowHeight = 30.0;
    static constexpr double kNameWidth = 220.0;
    static constexpr double kValueWidth = 90.0;
    static constexpr double kInset = 20.0;

    explicit GenericParameterView(std::shared_ptr<RemoteAudioUnit> audioUnit);

    void layout() override;

private:
    class Slider;
    std::shared_ptr<RemoteAudioUnit> mAudioUnit;
};

} // namespace mirel::host
