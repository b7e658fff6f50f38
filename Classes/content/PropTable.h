#pragma once
// The props sold for gold (0 trash can, 1 alarm clock, 2 magnifier, 3 reset): their names, shop
// descriptions and prices, and buying one, which the shop and the pause layer do the same way.

namespace PropTable {

constexpr int kSoldProps = 4;
// No purchase raises a count beyond this; a buy button is disabled once it is reached.
constexpr int kMaxOwned = 99;
constexpr int kPrice[kSoldProps] = {50, 100, 80, 50};
extern const char* const kName[kSoldProps];
extern const char* const kDescription[kSoldProps];

enum class BuyResult {
    Bought,   // gold paid, one more owned, saved, "buyc.ogg"
    Full,     // already 99 owned: "buys.ogg", nothing changes
    TooPoor,  // not enough gold: silence, nothing changes
    NotSold,  // not one of the props above
};

// Buys one of prop k with gold and says what happened; the caller refreshes its numbers and
// disables its button when isFull(k).
BuyResult buyOne(int k);
bool isFull(int k);

// Frames a prop waits after it was used: fifteen seconds, a second less for each point of
// skill 7's value.
int coolDownFrames();

}  // namespace PropTable
