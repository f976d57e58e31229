// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Owning pointers for the lilv objects a host makes and must free.

#include <lilv/lilv.h>

#include <memory>

namespace mirel::lv2host {

struct NodeDeleter {
    void operator()(LilvNode* node) const { lilv_node_free(node); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

struct NodesDeleter {
    void operator()(LilvNodes* nodes) const { lilv_nodes_free(nodes); }
};
using Nodes = std::unique_ptr<LilvNodes, NodesDeleter>;

struct WorldDeleter {
    void operator()(LilvWorld* world) const { lilv_world_free(world); }
};
using World = std::unique_ptr<LilvWorld, WorldDeleter>;

} // namespace mirel::lv2host
