/*
 * Walks a node tree in drawing order, builds sortable keys for single nodes and keeps a counter of
 * tree changes. The walk relies on children being sorted by z.
 */
#include "draw_order.h"

#include <algorithm>

namespace stage {

namespace {
uint64_t generation = 0;
}  // namespace

uint64_t treeGeneration() {
    return generation;
}

void noteTreeChanged() {
    ++generation;
}

void forEachInDrawOrder(Node* root, const std::function<void(Node*)>& fn) {
    if (!root) return;
    const auto& children = root->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        forEachInDrawOrder(children[i], fn);
    fn(root);
    for (; i < children.size(); ++i) forEachInDrawOrder(children[i], fn);
}

bool drawOrderKey(const Node* root, const Node* node, DrawOrderKey& key) {
    key.clear();
    key.emplace_back(-1, 0);
    const Node* n = node;
    // Doubling z leaves -1 free for the node itself: a child at z -1 gets -2 and sorts before it,
    // one at z 0 gets 0 and sorts after.
    for (; n->getParent(); n = n->getParent())
        key.emplace_back(2 * int64_t(n->getZOrder()), n->getOrderOfArrival());
    if (n != root) return false;
    std::reverse(key.begin(), key.end());
    return true;
}

}  // namespace stage
