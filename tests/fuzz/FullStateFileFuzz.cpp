// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// A state file of any bytes gives a state or a one-line error; a state it gives restores into
// the audio unit and is written back as a document that reads as the same state.
#include "plugin/FullStateFile.h"
#include "fuzz/FuzzCheck.h"
#include "plugin/MirelExtensionAudioUnit.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mirel;
    static const std::shared_ptr<MirelExtensionAudioUnit> unit = makeMirelExtensionAudioUnit();
    PropertyList state;
    try {
        state = fullStateFromJSON(fuzz::textOf(data, size));
    } catch (const std::runtime_error& error) {
        fuzz::checkOneLine(error.what());
        return 0;
    }
    unit->setFullState(&state);
    fuzz::check(fullStateFromJSON(fullStateToJSON(state)) == state, "a state read writes back the same");
    return 0;
}
