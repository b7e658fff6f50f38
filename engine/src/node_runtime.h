#pragma once
// The parts of a node the frame loop drives: its running actions and scheduled calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/action.h"
#include "stage/node.h"

namespace stage {

struct Node::Runtime {
    struct RunningAction {
        RefPtr<Action> action;
        uint64_t startedInStep = 0;  // advanced only in later steps
    };
    struct ScheduledCall {
        std::string key;
        // Shared so that a call that unschedules itself keeps running to its end.
        std::shared_ptr<std::function<void(float)>> fn;
    };
    std::vector<RunningAction> actions;
    std::vector<ScheduledCall> calls;
};

struct NodeRuntimeAccess {
    static bool hasWork(const Node& node) {
        return node.runtime_ && (!node.runtime_->actions.empty() || !node.runtime_->calls.empty());
    }
    static bool drawIsDefault(const Node& node) { return node.drawIsDefault_; }
    static void runScheduledCalls(Node& node, float dt);
    // Advances every action started before `step` by one step; removes the finished.
    static void stepActions(Node& node, uint64_t step);
    // The step's short lists (step_lists.cpp).
    static void listWork(std::vector<Node*>& list, Node& node);
    static void listDraw(std::vector<Node*>& list, Node& node);
    static void unlist(std::vector<Node*>& list, Node& node, bool work);
};

}  // namespace stage
