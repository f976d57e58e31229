// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The host's window content, a centred column: the header (the title, or the crashed note,
// with the validation badge; then the unit's editor in a 900 x 600 frame or the message), the
// playback controls for units that process audio and the MIDI note for units that take MIDI,
// side by side in one row; and the validation sheet over it all while it is presented. The
// parts keep their sizes; the gaps between them narrow when the window has no room for more.

#include "windows/AUViewControllerUI.h"
#include "model/AudioUnitHostModel.h"
#include "windows/LabelView.h"
#include "ui/OverlayView.h"
#include "windows/PlayButton.h"
#include "ui/SelectableTextView.h"
#include "windows/ValidationSheet.h"
#include "windows/ValidationView.h"
#include "ui/View.h"

#include <memory>
#include <vector>

namespace mirel::host {

/// Where the content's parts go, for the window's state.
struct ContentLayout {
    ui::Rect title;          ///< the title, or the crashed row
    ui::Rect badge;
    ui::Rect editor;         ///< empty when there is no editor
    ui::Rect message;        ///< empty when the editor shows
    ui::Rect playbackLabel;  ///< empty without audio controls
    ui::Rect playButton;
    ui::Rect midiLabel;      ///< empty without the MIDI note

    static ContentLayout make(ui::Size window, bool crashed, bool showsEditor, bool showAudioControls,
                              bool showMIDIControls);
};

class ContentView : public ui::View {
public:
    static constexpr double margin = 10.0;
    static constexpr const char* kPlaybackTitle = "Audio Playback";
    static constexpr const char* kMIDITitle = "MIDI Input: Enabled";
    static constexpr const char* kCrashed = "crashed!";

    /// `editorFrame` holds an embedded plug-in editor; it may be null.
    ContentView(AudioUnitHostModel& hostModel, EmbeddedEditorFrame* editorFrame);
    ~ContentView() override;

    ui::Observable<bool> isSheetPresented{false};

    void draw(ui::Graphics& graphics) override;
    void layout() override;

    /// For tests: the texts the window shows now, in order from the top.
    std::vector<std::string> shownTexts() const;
    ContentLayout currentLayout() const;

private:
    void refresh();
    void presentSheet(bool presented);
    bool showsEditor() const;

    AudioUnitHostModel& mHostModel;
    std::shared_ptr<ui::SelectableTextView> mTitle;
    std::shared_ptr<ui::SelectableTextView> mCrashedTitle;
    std::shared_ptr<LabelView> mCrashedNote;
    std::shared_ptr<ValidationView> mBadge;
    std::shared_ptr<AUViewControllerUI> mEditor;
    std::shared_ptr<LabelView> mMessage;
    std::shared_ptr<LabelView> mPlaybackLabel;
    std::shared_ptr<PlayButton> mPlayButton;
    std::shared_ptr<LabelView> mMIDILabel;
    std::shared_ptr<ui::OverlayView> mSheet;
    std::vector<std::pair<std::function<void(uint64_t)>, uint64_t>> mObservers;
};

} // namespace mirel::host
