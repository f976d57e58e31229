// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AUParameters.h"
#include "plugin/AudioUnitEditorInterface.h"
#include "editor/MirelExtensionMainView.h"

#include <memory>

namespace mirel {

/// Builds the editor's content: the mirror of `tree` and the main view over it, talking to
/// `audioUnit` (which may be null). Every place that shows the editor builds it this way: the
/// view controller in-process and the LV2 editor over the plug-in's ports.
std::shared_ptr<MirelExtensionMainView> makeEditorContent(const AUParameterTree& tree,
                                                          std::shared_ptr<AudioUnitEditorInterface> audioUnit,
                                                          MirelExtensionMainView::Services services);

} // namespace mirel
