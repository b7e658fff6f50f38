#pragma once
// Drawing order of a scene tree: a walk in that order, and a node's place in it.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "stage/node.h"

namespace stage {

// Calls fn on every node of the subtree in drawing order.
void forEachInDrawOrder(Node* root, const std::function<void(Node*)>& fn);

// A node's place in drawing order without walking the tree: the path from the root, each
// ancestor below it as (2·z, arrival), which is how siblings are sorted, then (-1, 0) for
// the node itself, which puts it after its children with z < 0 and before the others.
// Keys compare as drawing order does (a smaller key is drawn first).
using DrawOrderKey = std::vector<std::pair<int64_t, uint64_t>>;
// False when the node is not in root's subtree.
bool drawOrderKey(const Node* root, const Node* node, DrawOrderKey& key);

// Counts the changes that can move a node in drawing order (a child added, removed or
// reordered, a node freed with its children): while it stays the same, so does every
// node's place.
uint64_t treeGeneration();
void noteTreeChanged();

}  // namespace stage
