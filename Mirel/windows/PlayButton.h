// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "engine/SimplePlayEngine.h"
#include "ui/View.h"

#include <string>

namespace mirel::host {

/// The playback button: "Stop" while the engine plays and "Play" otherwise; a click toggles
/// playback. While the engine holds no unit (none found, or it could not be loaded) there is
/// nothing to play: the button shows as unavailable and clicks do nothing.
class PlayButton : public ui::View {
public:
    static constexpr const char* kPlayLabel = "Play";
    static constexpr const char* kStopLabel = "Stop";

    explicit PlayButton(SimplePlayEngine& engine);
    ~PlayButton() override;

    bool isAvailable() const { return mEngine.avAudioUnit.get() != nullptr; }
    std::string label() const { return mEngine.isPlaying.get() ? kStopLabel : kPlayLabel; }

    void draw(ui::Graphics& graphics) override;
    bool pointerDown(const ui::PointerEvent& event) override;
    void pointerUp(const ui::PointerEvent& event) override;
    bool takesPointerInput() const override { return isAvailable(); }

private:
    SimplePlayEngine& mEngine;
    uint64_t mUnitObserver = 0;
    uint64_t mPlayingObserver = 0;
};

} // namespace mirel::host
