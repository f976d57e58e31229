// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/EditorContent.h"

#include "editor/parameters/ObservableAUParameterGroup.h"

namespace mirel {

std::shared_ptr<MirelExtensionMainView> makeEditorContent(const AUParameterTree& tree,
                                                          std::shared_ptr<AudioUnitEditorInterface> audioUnit,
                                                          MirelExtensionMainView::Services services) {
    ui::Scheduler& scheduler = services.scheduler;
    auto mirror = std::make_shared<ObservableAUParameterGroup>(
        tree, [&scheduler](std::function<void()> work) { scheduler.post(std::move(work)); });
    return std::make_shared<MirelExtensionMainView>(std::move(mirror), std::move(audioUnit), std::move(services));
}

} // namespace mirel
