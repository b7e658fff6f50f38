/*
 * Lists the categories a slot may take and draws one by index, or scans for the fullest free
 * category when that list is empty. The slots are only read, so storing the choice is left to the
 * caller.
 */
#include "round/TargetDraw.h"

namespace {

// Counts are ignored: a slot whose count is -1 still blocks the category it names.
bool heldByAnotherSlot(const std::vector<int> (&slots)[3], int slot, int category) {
    for (int c = 0; c < 3; ++c) {
        if (c != slot && !slots[c].empty() && slots[c][0] == category) return true;
    }
    return false;
}

}  // namespace

std::vector<int> targetCandidates(const std::vector<int>& itemsPerCategory,
                                  const std::vector<int> (&slots)[3], int slot, int count) {
    std::vector<int> candidates;
    for (int k = 0; k < static_cast<int>(itemsPerCategory.size()); ++k) {
        if (itemsPerCategory[k] >= count && !heldByAnotherSlot(slots, slot, k)) {
            candidates.push_back(k);
        }
    }
    return candidates;
}

TargetChoice pickTarget(const std::vector<int>& itemsPerCategory,
                        const std::vector<int> (&slots)[3], int slot, int count,
                        const std::function<float()>& draw) {
    const std::vector<int> candidates = targetCandidates(itemsPerCategory, slots, slot, count);
    if (!candidates.empty()) {
        const float r = draw();
        const int n = static_cast<int>(candidates.size());
        // With r from 0 to 1 the index stays in range: for n = 4, r = 0.5 gives 1.5, cut to 1;
        // only r = 1 reaches the last candidate.
        return {candidates[static_cast<int>(r * static_cast<float>(n - 1))], count};
    }
    // Too few items of every free category for this count: ask for fewer of the one the
    // picture holds most of, so the slot stays playable.
    int best = -1;
    for (int k = 0; k < static_cast<int>(itemsPerCategory.size()); ++k) {
        if (itemsPerCategory[k] <= 0 || heldByAnotherSlot(slots, slot, k)) continue;
        // With {2, 5, 5} all free and 6 asked, the result is {1, 5}.
        if (best < 0 || itemsPerCategory[k] > itemsPerCategory[best]) best = k;
    }
    if (best < 0) return {-1, -1};
    return {best, itemsPerCategory[best]};
}
