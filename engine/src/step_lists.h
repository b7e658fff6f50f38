#pragma once
// The nodes a step has to visit. Most nodes of a scene have no running action, no
// scheduled call and the default draw(); walking the whole tree for the few that do
// cost a third of a headless step each time. Instead two short lists are kept: nodes
// that were given actions or scheduled calls, and nodes on the stage whose draw() may
// do something. A step sorts the listed nodes of the running scene into drawing order,
// which is the order a whole-tree walk would have visited them in.
#include <vector>

#include "stage/node.h"
#include "stage/ref.h"

namespace stage::step_lists {

void noteWork(Node& node);     // the node was given an action or a scheduled call
void noteEntered(Node& node);  // the node joined the stage
void noteLeft(Node& node);     // the node left the stage
void forget(Node& node);       // the node is being destroyed

// Nodes under `root` (root included) with running actions or scheduled calls, in
// drawing order, into `out` (which keeps its storage). Nodes whose work has ended leave
// the list.
void withWork(Node* root, std::vector<RefPtr<Node>>& out);
// Nodes under `root` whose draw() may do something, in drawing order, into `out`.
void withDraw(Node* root, std::vector<RefPtr<Node>>& out);
// Calls draw() on a node from withDraw(); a node whose draw() is the default leaves the
// list for good.
void callDraw(Node& node);

}  // namespace stage::step_lists
