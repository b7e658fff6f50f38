#pragma once
// Positions of nodes in the running scene's drawing order (higher = drawn later, on top).
#include <functional>
#include <unordered_map>

#include "stage/node.h"

namespace stage {

using DrawOrder = std::unordered_map<const Node*, int>;

// Numbers every node of the subtree in drawing order: children with z < 0, the node,
// the other children.
DrawOrder computeDrawOrder(Node* root);

// Calls fn on every node of the subtree in drawing order.
void forEachInDrawOrder(Node* root, const std::function<void(Node*)>& fn);

}  // namespace stage
