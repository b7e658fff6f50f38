#include "step_lists.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "draw_order.h"
#include "node_runtime.h"

namespace stage {

namespace {

// Never destroyed: a node kept in some static object may be freed at exit after them.
std::vector<Node*>& workList() {
    static auto* nodes = new std::vector<Node*>();
    return *nodes;
}
std::vector<Node*>& drawList() {
    static auto* nodes = new std::vector<Node*>();
    return *nodes;
}

void add(std::vector<Node*>& list, Node& node, int& slot) {
    if (slot >= 0) return;
    slot = int(list.size());
    list.push_back(&node);
}

}  // namespace

// Swaps the last listed node into the freed place; the list's order does not matter,
// every step sorts what it takes from it.
void NodeRuntimeAccess::unlist(std::vector<Node*>& list, Node& node, bool work) {
    int& slot = work ? node.workSlot_ : node.drawSlot_;
    if (slot < 0) return;
    Node* last = list.back();
    list[size_t(slot)] = last;
    (work ? last->workSlot_ : last->drawSlot_) = slot;
    list.pop_back();
    slot = -1;
}

namespace {

std::vector<RefPtr<Node>> inDrawOrder(Node* root, const std::vector<Node*>& candidates) {
    std::vector<std::pair<DrawOrderKey, Node*>> keyed;
    keyed.reserve(candidates.size());
    DrawOrderKey key;
    for (Node* n : candidates)
        if (drawOrderKey(root, n, key)) keyed.emplace_back(key, n);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<RefPtr<Node>> nodes;
    nodes.reserve(keyed.size());
    for (auto& [k, n] : keyed) nodes.emplace_back(n);
    return nodes;
}

}  // namespace

namespace step_lists {

void noteWork(Node& node) {
    NodeRuntimeAccess::listWork(workList(), node);
}

void noteEntered(Node& node) {
    NodeRuntimeAccess::listDraw(drawList(), node);
}

void noteLeft(Node& node) {
    NodeRuntimeAccess::unlist(drawList(), node, false);
}

void forget(Node& node) {
    NodeRuntimeAccess::unlist(workList(), node, true);
    NodeRuntimeAccess::unlist(drawList(), node, false);
}

std::vector<RefPtr<Node>> withWork(Node* root) {
    if (!root) return {};
    auto& list = workList();
    std::vector<Node*> busy;
    busy.reserve(list.size());
    for (size_t i = list.size(); i-- > 0;) {
        Node* n = list[i];
        if (NodeRuntimeAccess::hasWork(*n))
            busy.push_back(n);
        else
            NodeRuntimeAccess::unlist(list, *n, true);  // moves only nodes already looked at
    }
    return inDrawOrder(root, busy);
}

std::vector<RefPtr<Node>> withDraw(Node* root) {
    if (!root) return {};
    return inDrawOrder(root, drawList());
}

void callDraw(Node& node) {
    node.draw();
    if (NodeRuntimeAccess::drawIsDefault(node)) NodeRuntimeAccess::unlist(drawList(), node, false);
}

}  // namespace step_lists

void NodeRuntimeAccess::listWork(std::vector<Node*>& list, Node& node) {
    add(list, node, node.workSlot_);
}

void NodeRuntimeAccess::listDraw(std::vector<Node*>& list, Node& node) {
    if (!node.drawIsDefault_) add(list, node, node.drawSlot_);
}

}  // namespace stage
