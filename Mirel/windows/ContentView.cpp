// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "windows/ContentView.h"

#include "windows/HostStyle.h"
#include "ui/TextMeasure.h"

#include <algorithm>
#include <utility>

namespace mirel::host {

namespace {

constexpr double kHeaderPadding = 2.0 * ContentView::margin;
/// The empty space below everything.
constexpr double kBottomSpace = ContentView::margin;
/// Text that reaches from the font's highest ascender to its lowest descender.
constexpr const char* kLineProbe = "Ag";

double textWidth(const std::string& text, const ui::Font& font) { return ui::measureText(text, font).width; }
double lineHeight(const ui::Font& font) { return ui::measureText(kLineProbe, font).height; }

ui::Rect centred(double width, double y, double height, double windowWidth) {
    return {(windowWidth - width) / 2.0, y, width, height};
}

/// The parts of the content's column and the gaps between them.
struct ColumnHeights {
    double title;
    double badge;
    double body;     ///< the editor with its margins, or the message; nothing when crashed
    double controls; ///< the row of controls below the header; nothing without one
    int gaps;

    double parts() const { return 2.0 * kHeaderPadding + title + badge + body + controls + kBottomSpace; }
};

ColumnHeights columnHeights(bool crashed, bool showsEditor, bool showAudioControls, bool showMIDIControls) {
    const double label = lineHeight(style::bodyFont());
    ColumnHeights heights{lineHeight(style::titleFont()), label + 2.0 * style::kBadgePadding, 0.0, 0.0, 0};
    if (!crashed)
        heights.body = showsEditor ? style::kEditorHeight + 2.0 * ContentView::margin : style::kMessageMinimumHeight;
    if (showAudioControls)
        heights.controls = label + 2.0 * style::kButtonPadding;
    else if (showMIDIControls)
        heights.controls = label;
    // Title and badge, badge and body, the header and what follows, the controls and the space.
    heights.gaps = 2 + (crashed ? 0 : 1) + (heights.controls > 0.0 ? 1 : 0);
    return heights;
}

} // namespace

ContentLayout ContentLayout::make(ui::Size window, bool crashed, bool showsEditor, bool showAudioControls,
                                  bool showMIDIControls) {
    const ColumnHeights heights = columnHeights(crashed, showsEditor, showAudioControls, showMIDIControls);
    // The sizes of the parts are kept; a window too small for the default spacing narrows the
    // gaps between them so that everything stays inside.
    const double spacing = std::clamp((window.height - heights.parts()) / heights.gaps, 0.0, style::kSpacing);
    ContentLayout layout;
    const double rowWidth = window.width - 2.0 * kHeaderPadding;
    double y = kHeaderPadding;
    layout.title = {kHeaderPadding, y, rowWidth, heights.title};
    y += heights.title + spacing;
    layout.badge = {kHeaderPadding, y, rowWidth, heights.badge};
    y += heights.badge;
    if (!crashed) {
        y += spacing;
        if (showsEditor)
            layout.editor = centred(style::kEditorWidth, y + ContentView::margin, style::kEditorHeight, window.width);
        else
            layout.message = centred(style::kMessageMinimumWidth, y, style::kMessageMinimumHeight, window.width);
        y += heights.body;
    }
    y += kHeaderPadding + spacing;
    // The controls side by side in one row: the window's height has no room for a column.
    std::vector<std::pair<ui::Rect*, double>> row;
    if (showAudioControls) {
        row.emplace_back(&layout.playbackLabel, textWidth(ContentView::kPlaybackTitle, style::bodyFont()));
        row.emplace_back(&layout.playButton, style::kButtonMinimumWidth);
    }
    if (showMIDIControls) row.emplace_back(&layout.midiLabel, textWidth(ContentView::kMIDITitle, style::bodyFont()));
    double width = row.empty() ? 0.0 : style::kSpacing * double(row.size() - 1);
    for (const auto& part : row) width += part.second;
    double x = (window.width - width) / 2.0;
    for (const auto& [rect, partWidth] : row) {
        *rect = {x, y, partWidth, heights.controls};
        x += partWidth + style::kSpacing;
    }
    return layout;
}

ContentView::ContentView(AudioUnitHostModel& hostModel, EmbeddedEditorFrame* editorFrame)
    : mHostModel(hostModel),
      mTitle(std::make_shared<ui::SelectableTextView>(
          "", ui::SelectableTextView::Style{style::titleFont(), style::kPrimaryText, style::kTextSelection})),
      mCrashedTitle(std::make_shared<ui::SelectableTextView>(
          "", ui::SelectableTextView::Style{style::bodyFont(), style::kPrimaryText, style::kTextSelection})),
      mCrashedNote(std::make_shared<LabelView>(kCrashed, style::bodyFont(), style::kPrimaryText, ui::TextAlign::leading)),
      mBadge(std::make_shared<ValidationView>(hostModel, isSheetPresented)),
      mEditor(std::make_shared<AUViewControllerUI>(editorFrame)),
      mMessage(std::make_shared<LabelView>("", style::bodyFont(), style::kSecondaryText)),
      mPlaybackLabel(std::make_shared<LabelView>(kPlaybackTitle, style::bodyFont(), style::kPrimaryText)),
      mPlayButton(std::make_shared<PlayButton>(hostModel.playEngine())),
      mMIDILabel(std::make_shared<LabelView>(kMIDITitle, style::bodyFont(), style::kPrimaryText)) {
    SimplePlayEngine& engine = hostModel.playEngine();
    for (const auto& child : std::initializer_list<std::shared_ptr<ui::View>>{
             mTitle, mCrashedTitle, mCrashedNote, mBadge, mEditor, mMessage, mPlaybackLabel, mPlayButton, mMIDILabel})
        addChild(child);
    const auto refreshing = [this] { refresh(); };
    mObservers.emplace_back([this](uint64_t t) { mHostModel.viewModel.removeObserver(t); },
                            mHostModel.viewModel.observe(refreshing));
    mObservers.emplace_back([this](uint64_t t) { mHostModel.audioUnitCrashed.removeObserver(t); },
                            mHostModel.audioUnitCrashed.observe(refreshing));
    mObservers.emplace_back([this](uint64_t t) { mHostModel.validationResult.removeObserver(t); },
                            mHostModel.validationResult.observe(refreshing));
    mObservers.emplace_back([&engine](uint64_t t) { engine.isPlaying.removeObserver(t); },
                            engine.isPlaying.observe(refreshing));
    mObservers.emplace_back([this](uint64_t t) { isSheetPresented.removeObserver(t); },
                            isSheetPresented.observe([this] { presentSheet(isSheetPresented.get()); }));
    refresh();
}

ContentView::~ContentView() {
    for (const auto& [remove, token] : mObservers) remove(token);
    mSheet.reset();
    releaseChildren();
}

bool ContentView::showsEditor() const {
    return mHostModel.viewModel.get().viewController.has_value() && !mHostModel.audioUnitCrashed.get();
}

ContentLayout ContentView::currentLayout() const {
    const AudioUnitViewModel& model = mHostModel.viewModel.get();
    return ContentLayout::make(bounds().size(), mHostModel.audioUnitCrashed.get(), showsEditor(),
                               model.showAudioControls, model.showMIDIContols);
}

void ContentView::refresh() {
    const AudioUnitViewModel& model = mHostModel.viewModel.get();
    // Set only when they change: setting the text drops what the user selected in it.
    if (mTitle->text() != model.title) mTitle->setText(model.title);
    if (const std::string crashedTitle = "(" + model.title + ")"; mCrashedTitle->text() != crashedTitle)
        mCrashedTitle->setText(crashedTitle);
    mMessage->setText(model.message);
    mEditor->setViewController(showsEditor() ? model.viewController : std::nullopt);
    layout();
    setNeedsDisplay();
}

void ContentView::layout() {
    const ContentLayout parts = currentLayout();
    const bool crashed = mHostModel.audioUnitCrashed.get();
    const AudioUnitViewModel& model = mHostModel.viewModel.get();
    const ui::Rect hidden{};
    // The selectable title is as wide as its text, centred in the title's row.
    const double width = std::min(textWidth(mTitle->text(), style::titleFont()), parts.title.width);
    mTitle->setFrame(crashed ? hidden
                             : ui::Rect{parts.title.x + (parts.title.width - width) / 2.0, parts.title.y, width,
                                        parts.title.height});
    // The crashed row: "(title)" and "crashed!", two points apart, centred together.
    const double titleWidth = textWidth(mCrashedTitle->text(), style::bodyFont());
    const double noteWidth = textWidth(kCrashed, style::bodyFont());
    const double left = (bounds().width - titleWidth - style::kCrashedRowSpacing - noteWidth) / 2.0;
    mCrashedTitle->setFrame(crashed ? ui::Rect{left, parts.title.y, titleWidth, parts.title.height} : hidden);
    mCrashedNote->setFrame(crashed ? ui::Rect{left + titleWidth + style::kCrashedRowSpacing, parts.title.y, noteWidth,
                                              parts.title.height}
                                   : hidden);
    mBadge->setFrame(parts.badge);
    mEditor->setFrame(parts.editor);
    mMessage->setFrame(parts.message);
    mPlaybackLabel->setFrame(model.showAudioControls ? parts.playbackLabel : hidden);
    mPlayButton->setFrame(model.showAudioControls ? parts.playButton : hidden);
    mMIDILabel->setFrame(model.showMIDIContols ? parts.midiLabel : hidden);
    if (mSheet) mSheet->setFrame(bounds());
}

void ContentView::presentSheet(bool presented) {
    if (presented == (mSheet != nullptr)) return;
    if (presented) {
        auto sheet = std::make_shared<ValidationSheet>(mHostModel, isSheetPresented);
        mSheet = std::make_shared<ui::OverlayView>(sheet, style::kSheetDimmer, [](ui::Size overlay) {
            return ui::Rect{(overlay.width - style::kSheetWidth) / 2.0, (overlay.height - style::kSheetHeight) / 2.0,
                            style::kSheetWidth, style::kSheetHeight};
        });
        addChild(mSheet);
        mSheet->setFrame(bounds());
    } else {
        removeChild(mSheet.get());
        mSheet.reset();
    }
    mEditor->setCovered(presented);
    setNeedsDisplay();
}

void ContentView::draw(ui::Graphics& graphics) { graphics.fill(ui::Path().addRect(bounds()), style::kWindowBackground); }

std::vector<std::string> ContentView::shownTexts() const {
    std::vector<std::string> texts;
    const auto shown = [](const ui::View& view) { return view.frame().width > 0.0 && view.frame().height > 0.0; };
    if (shown(*mTitle)) texts.push_back(mTitle->text());
    if (shown(*mCrashedTitle)) texts.push_back(mCrashedTitle->text());
    if (shown(*mCrashedNote)) texts.push_back(mCrashedNote->text());
    const std::string badge = ValidationView::badgeText(mHostModel.validationResult.get());
    if (!badge.empty()) texts.push_back(badge);
    if (shown(*mMessage)) texts.push_back(mMessage->text());
    if (shown(*mPlaybackLabel)) texts.push_back(mPlaybackLabel->text());
    if (shown(*mPlayButton)) texts.push_back(mPlayButton->label());
    if (shown(*mMIDILabel)) texts.push_back(mMIDILabel->text());
    return texts;
}

} // namespace mirel::host
