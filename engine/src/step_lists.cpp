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

// The last order worked out for one pass's list: while the tree and the list are as they
// were, the nodes keep their places and the order is taken as it stands.
struct KeptOrder {
    const Node* root = nullptr;
    uint64_t generation = 0;
    std::vector<Node*> candidates, ordered;
};

void sortInDrawOrder(Node* root, const std::vector<Node*>& candidates, std::vector<Node*>& out) {
    // The keys go one after another into one buffer kept from step to step, so that
    // sorting allocates nothing per node.
    struct Keyed {
        size_t begin, size;
        Node* node;
    };
    static auto* parts = new DrawOrderKey();
    static auto* keyed = new std::vector<Keyed>();
    parts->clear();
    keyed->clear();
    DrawOrderKey key;
    for (Node* n : candidates) {
        if (!drawOrderKey(root, n, key)) continue;
        keyed->push_back({parts->size(), key.size(), n});
        parts->insert(parts->end(), key.begin(), key.end());
    }
    const auto* at = parts->data();
    std::sort(keyed->begin(), keyed->end(), [at](const Keyed& l, const Keyed& r) {
        return std::lexicographical_compare(at + l.begin, at + l.begin + l.size, at + r.begin,
                                            at + r.begin + r.size);
    });
    out.clear();
    for (const Keyed& k : *keyed) out.push_back(k.node);
}

void inDrawOrder(Node* root, const std::vector<Node*>& candidates, KeptOrder& kept,
                 std::vector<RefPtr<Node>>& out) {
    // A node of the list is freed only once it left the tree, which changes the tree's
    // generation: a list equal to the kept one names the same live nodes.
    if (kept.root != root || kept.generation != treeGeneration() || kept.candidates != candidates) {
        sortInDrawOrder(root, candidates, kept.ordered);
        kept.root = root;
        kept.generation = treeGeneration();
        kept.candidates = candidates;
    }
    out.assign(kept.ordered.begin(), kept.ordered.end());
}

// Never destroyed, as the lists.
KeptOrder& keptWorkOrder() {
    static auto* kept = new KeptOrder();
    return *kept;
}
KeptOrder& keptDrawOrder() {
    static auto* kept = new KeptOrder();
    return *kept;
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

void withWork(Node* root, std::vector<RefPtr<Node>>& out) {
    out.clear();
    if (!root) return;
    auto& list = workList();
    static auto* busyList = new std::vector<Node*>();  // never destroyed, as the lists
    std::vector<Node*>& busy = *busyList;
    busy.clear();
    for (size_t i = list.size(); i-- > 0;) {
        Node* n = list[i];
        if (NodeRuntimeAccess::hasWork(*n))
            busy.push_back(n);
        else
            NodeRuntimeAccess::unlist(list, *n, true);  // moves only nodes already looked at
    }
    inDrawOrder(root, busy, keptWorkOrder(), out);
}

void withDraw(Node* root, std::vector<RefPtr<Node>>& out) {
    out.clear();
    if (!root) return;
    inDrawOrder(root, drawList(), keptDrawOrder(), out);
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
