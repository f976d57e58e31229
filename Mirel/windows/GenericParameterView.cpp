// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "windows/GenericParameterView.h"

#include "windows/HostStyle.h"

#include <algorithm>
#include <cstdio>

namespace mirel::host {

namespace {
constexpr double kTrackHeight = 4.0;
constexpr double kThumbRadius = 7.0;
constexpr int kValueDigits = 2;
} // namespace

/// One parameter: its name, a horizontal slider over its range, and its value.
class GenericParameterView::Slider : public ui::View {
public:
    Slider(std::shared_ptr<RemoteAudioUnit> audioUnit, RemoteParameter parameter)
        : mAudioUnit(std::move(audioUnit)), mParameter(std::move(parameter)) {}

    void draw(ui::Graphics& graphics) override {
        const ui::Rect r = bounds();
        const double middle = r.height / 2.0;
        graphics.drawText(mParameter.name, {0.0, middle}, style::bodyFont(), style::kPrimaryText, ui::TextAlign::leading);
        const ui::Rect track = trackFrame();
        graphics.fill(ui::Path().addRoundedRect(track, kTrackHeight / 2.0, false), style::kTrack);
        const double x = track.x + fraction() * track.width;
        graphics.fill(ui::Path().addRoundedRect({track.x, track.y, x - track.x, track.height}, kTrackHeight / 2.0, false),
                      style::kButtonFill);
        graphics.fill(ui::Path().addCircle({x, middle}, kThumbRadius), style::kPrimaryText);
        char value[32];
        std::snprintf(value, sizeof value, "%.*f", kValueDigits, double(mParameter.value));
        graphics.drawText(value, {r.width, middle}, style::bodyFont(), style::kSecondaryText, ui::TextAlign::trailing);
    }
    bool pointerDown(const ui::PointerEvent& event) override {
        if (event.button != 1 || event.location.x < trackFrame().x - kThumbRadius) return false;
        set(event.location.x);
        return true;
    }
    void pointerDragged(const ui::PointerEvent& event) override { set(event.location.x); }

private:
    ui::Rect trackFrame() const {
        const ui::Rect r = bounds();
        return {kNameWidth, (r.height - kTrackHeight) / 2.0, std::max(0.0, r.width - kNameWidth - kValueWidth), kTrackHeight};
    }
    double fraction() const {
        const double span = double(mParameter.maximum) - double(mParameter.minimum);
        return span > 0.0 ? std::clamp((double(mParameter.value) - mParameter.minimum) / span, 0.0, 1.0) : 0.0;
    }
    void set(double x) {
        const ui::Rect track = trackFrame();
        const double share = track.width > 0.0 ? std::clamp((x - track.x) / track.width, 0.0, 1.0) : 0.0;
        mParameter.value = float(mParameter.minimum + share * (double(mParameter.maximum) - mParameter.minimum));
        mAudioUnit->setParameter(mParameter.port, mParameter.value);
        setNeedsDisplay();
    }

    std::shared_ptr<RemoteAudioUnit> mAudioUnit;
    RemoteParameter mParameter;
};

GenericParameterView::GenericParameterView(std::shared_ptr<RemoteAudioUnit> audioUnit) : mAudioUnit(std::move(audioUnit)) {
    for (const RemoteParameter& parameter : mAudioUnit->parameters())
        addChild(std::make_shared<Slider>(mAudioUnit, parameter));
}

void GenericParameterView::layout() {
    double y = kInset;
    for (const auto& child : children()) {
        child->setFrame({kInset, y, bounds().width - 2.0 * kInset, kRowHeight});
        y += kRowHeight;
    }
}

} // namespace mirel::host
