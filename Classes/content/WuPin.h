#pragma once
// The item records: AllWuPin is one kind of the master table (its categories),
// WuPinObject one item placed in the current picture. Both derive from the engine's node
// only for its reference counting; they are never put on the stage. The containers of
// common own them (retain on append, release when emptied).
#include <vector>

#include "stage/geometry.h"
#include "stage/node.h"

namespace stage {
class Sprite;
}

// Kinds outside the master table: the magic lamp and the gold coin (no categories).
constexpr int kLampKind = 800;
constexpr int kCoinKind = 900;
constexpr int kSlotTypeCount = 15;
constexpr int kCategoryCount = 86;
constexpr int kFirstItemId = 900;

class AllWuPin : public stage::Node {
  public:
    static AllWuPin* create();
    std::vector<int> m_vCategories;  // in file order; a category listed twice counts twice
};

class WuPinObject : public stage::Node {
  public:
    static WuPinObject* create();
    int m_iType = 0;                     // slot type of the layout slot
    int m_iKind = 0;                     // index into common::m_vAllWuPin, or kLampKind / kCoinKind
    int m_iId = 0;                       // 900 for the first item placed, then 901, 902, ...
    stage::Vec2 m_pos;                   // centre in picture coordinates
    float m_fWidth = 0, m_fHeight = 0;   // of the sprite first placed in the slot
    stage::Sprite* m_pSprite = nullptr;  // child of the picture layer (not retained here)
};

// The containers of common own their records: appending retains, emptying releases.
void appendItemKind(AllWuPin* kind);       // to common::m_vAllWuPin
void appendPlacedItem(WuPinObject* item);  // to common::m_vWuPin
void releaseItemKinds();                   // empties common::m_vAllWuPin
void releasePlacedItems();                 // empties common::m_vWuPin

// The categories of a kind of the master table; null for a lamp, a coin or any kind the
// table does not hold (they have no record).
const std::vector<int>* categoriesOfKind(int kind);
