#include "draw_order.h"

namespace stage {

void forEachInDrawOrder(Node* root, const std::function<void(Node*)>& fn) {
    if (!root) return;
    const auto& children = root->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        forEachInDrawOrder(children[i], fn);
    fn(root);
    for (; i < children.size(); ++i) forEachInDrawOrder(children[i], fn);
}

DrawOrder computeDrawOrder(Node* root) {
    DrawOrder order;
    int next = 0;
    forEachInDrawOrder(root, [&](Node* n) { order[n] = next++; });
    return order;
}

}  // namespace stage
