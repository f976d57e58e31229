// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A lilv world that sees the bundle in the build tree (and the installed LV2 vocabularies),
// with the URID map a host shares between all its plug-ins.

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mirel::test {

/// A host's URI-to-number table. Mapping a new URI allocates: map everything needed before a
/// real-time section.
class UridMap {
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID map(std::string_view uri);
    const char* unmap(LV2_URID urid) const;

    LV2_URID_Map mapFeature;
    LV2_URID_Unmap unmapFeature;

private:
    std::unordered_map<std::string, LV2_URID> mIds;
    std::deque<std::string> mUris; // stable storage for `unmap`
};

struct NodeDeleter {
    void operator()(LilvNode* node) const { lilv_node_free(node); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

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

    UridMap urids;

private:
    LilvWorld* mWorld;
};

} // namespace mirel::test
