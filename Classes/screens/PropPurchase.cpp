/*
 * Passes a button press to the prop table and, only after a completed purchase, refreshes the
 * button and the two numbers on the screen.
 */
#include "screens/PropPurchase.h"

#include <string>

#include "content/PropTable.h"
#include "stage/atlas_label.h"
#include "stage/menu.h"
#include "state/GameState.h"

void buyFromButton(stage::Ref* sender, stage::Node* screen, int countTagBase, int goldTag) {
    auto* button = dynamic_cast<stage::MenuItem*>(sender);
    if (!button) return;
    const int k = button->getTag();
    if (PropTable::buyOne(k) != PropTable::BuyResult::Bought) return;
    if (PropTable::isFull(k)) button->setEnabled(false);
    // With base 100, prop 2 is child 102; a missing label is skipped and the purchase stands.
    if (auto* count = dynamic_cast<stage::AtlasLabel*>(screen->getChildByTag(countTagBase + k))) {
        count->setString(std::to_string(prop_num[k]));
    }
    if (auto* gold = dynamic_cast<stage::AtlasLabel*>(screen->getChildByTag(goldTag))) {
        gold->setString(std::to_string(m_lgold));
    }
}
