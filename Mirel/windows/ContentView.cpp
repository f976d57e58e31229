// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ContentView.h"

#include "ButtonView.h"
#include "HostStyle.h"
#include "TextMeasure.h"

#include <algorithm>

namespace mirel::host {

namespace {

constexpr double kHeaderPadding = 2.0 * ContentView::margin;
constexpr double kTitleHeight = 20.0;
constexpr double kBadgeHeight = 24.0;
constexpr double kLabelHeight = 20.0;

double textWidth(const std::string& text, const ui::Font& font) { return ui::measureText(text, font).width; }

ui::Rect centred(double width, double y, double height, double windowWidth) {
    return {(windowWidth - width) / 2.0, y, width, height};
}

} // namespace

ContentLayout ContentLayout::make(ui::Size window, bool crashed, bool showsEditor, bool showAudioControls,
                                  bool showMIDIControls) {
    ContentLayout layout;
    double y = kHeaderPadding;
    layout.title = {kHeaderPadding, y, window.width - 2.0 * kHeaderPadding, kTitleHeight};
    y += kTitleHeight + style::kSpacing;
    layout.badge = {kHeaderPadding, y, window.width - 2.0 * kHeaderPadding, kBadgeHeight};
    y += kBadgeHeight + style::kSpacing;
    if (!crashed) {
        if (showsEditor) {
            layout.editor = centred(style::kEditorWidth, y + ContentView::margin, style::kEditorHeight, window.width);
            y += style::kEditorHeight + 2.0 * ContentView::margin;
        } else {
            layout.message = centred(style::kMessageMinimumWidth, y, style::kMessageMinimumHeight, window.width);
            y += style::kMessageMinimumHeight;
        }
    }
    y += kHeaderPadding;
    if (showAudioControls) {
        // The label and its button side by side: the window's height has no room for a column.
        const double labelWidth = textWidth(ContentView::kPlaybackTitle, style::bodyFont());
        const double rowWidth = labelWidth + style::kSpacing + style::kButtonMinimumWidth;
        const double left = (window.width - rowWidth) / 2.0;
        layout.playbackLabel = {left, y, labelWidth, style::kButtonHeight};
        layout.playButton = {left + labelWidth + style::kSpacing, y, style::kButtonMinimumWidth, style::kButtonHeight};
        y += style::kButtonHeight + style::kSpacing;
    }
    if (showMIDIControls) layout.midiLabel = centred(window.width - 2.0 * kHeaderPadding, y, kLabelHeight, window.width);
    return layout;
}

ContentView::ContentView(AudioUnitHostModel& hostModel, EmbeddedEditorFrame* editorFrame)
    : mHostModel(hostModel),
      mTitle(std::make_shared<LabelView>("", style::titleFont(), style::kPrimaryText)),
      mCrashedTitle(std::make_shared<LabelView>("", style::bodyFont(), style::kPrimaryText, ui::TextAlign::trailing)),
      mCrashedNote(std::make_shared<LabelView>(kCrashed, style::bodyFont(), style::kPrimaryText, ui::TextAlign::leading)),
      mBadge(std::make_shared<ValidationView>(hostModel, isSheetPresented)),
      mEditor(std::make_shared<AUViewControllerUI>(editorFrame)),
      mMessage(std::make_shared<LabelView>("", style::bodyFont(), style::kSecondaryText)),
      mPlaybackLabel(std::make_shared<LabelView>(kPlaybackTitle, style::bodyFont(), style::kPrimaryText)),
      mMIDILabel(std::make_shared<LabelView>(kMIDITitle, style::bodyFont(), style::kPrimaryText)) {
    SimplePlayEngine& engine = hostModel.playEngine();
    mPlayButton = std::make_shared<ui::ButtonView>(
        [&engine](ui::Graphics& graphics, ui::Rect r) {
            graphics.fill(ui::Path().addRoundedRect(r, style::kButtonCornerRadius, true), style::kButtonFill);
            graphics.drawText(engine.isPlaying.get() ? "Stop" : "Play", {r.width / 2.0, r.height / 2.0}, style::bodyFont(),
                              style::kPrimaryText, ui::TextAlign::centre);
        },
        [&engine] { engine.togglePlayback(); });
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
    mTitle->setText(model.title);
    mCrashedTitle->setText("(" + model.title + ")");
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
    mTitle->setFrame(crashed ? hidden : parts.title);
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
    for (const auto& label : {mTitle, mCrashedTitle, mCrashedNote})
        if (shown(*label)) texts.push_back(label->text());
    const std::string badge = ValidationView::badgeText(mHostModel.validationResult.get());
    if (!badge.empty()) texts.push_back(badge);
    if (shown(*mMessage)) texts.push_back(mMessage->text());
    if (shown(*mPlaybackLabel)) texts.push_back(mPlaybackLabel->text());
    if (shown(*mPlayButton)) texts.push_back(mHostModel.playEngine().isPlaying.get() ? "Stop" : "Play");
    if (shown(*mMIDILabel)) texts.push_back(mMIDILabel->text());
    return texts;
}

} // namespace mirel::host
