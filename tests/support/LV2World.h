// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A lilv world that sees the bundle in the build tree (and the installed LV2 vocabularies),
// with the URID map a host shares between all its plug-ins.

#include "lv2host/LilvPointers.h"
#include "lv2host/UridMap.h"

#include <lilv/lilv.h>

#include <memory>
#include <string_view>

namespace mirel::test {

using lv2host::Node;
using lv2host::UridMap;

struct StateDeleter {
    void operator()(LilvState* state) const { lilv_state_free(state); }
};
using State = std::unique_ptr<LilvState, StateDeleter>;

class LV2World {
public:
    LV2World();
    ~LV2World();
    LV2World(const LV2World&) = delete;
    LV2World& operator=(const LV2World&) = delete;

    LilvWorld* world() const { return mWorld; }
    /// The plug-in with this URI; fails the test (null) when it is not there.
    const LilvPlugin* plugin(std::string_view uri) const;
    Node uri(std::string_view text) const;
    Node string(std::string_view text) const;
    /// The factory preset of `plugin` labelled `name`; null when there is none.
    State factoryPreset(const LilvPlugin* plugin, std::string_view name);

    UridMap urids;

private:
    LilvWorld* mWorld;
};

} // namespace mirel::test
