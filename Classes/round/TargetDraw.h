#pragma once
// Choosing what a target slot asks for: a category of items the picture holds and how
// many of them, never one that another slot already asks for.
#include <functional>
#include <vector>

struct TargetChoice {
    int category;  // -1 when nothing is left to ask for
    int count;     // -1 when the slot is emptied
};

// The categories slot `slot` may ask `count` items of, in increasing order: every category
// with at least `count` items in the picture that none of the other slots holds.
std::vector<int> targetCandidates(const std::vector<int>& itemsPerCategory,
                                  const std::vector<int> (&slots)[3], int slot, int count);

// Picks the target of slot `slot`: candidate (int)(r × (n − 1)), with r = draw(). When no
// category holds `count` items, the free category with the most items is taken (the
// lowest one on a tie) and the count is lowered to what it holds; when no free category
// holds any item, the slot is emptied ({-1, -1}). `draw` is called once, and only when
// there are candidates, so the game's draws stay in step with the picture.
TargetChoice pickTarget(const std::vector<int>& itemsPerCategory,
                        const std::vector<int> (&slots)[3], int slot, int count,
                        const std::function<float()>& draw);
