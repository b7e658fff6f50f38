/*
 * Sells props by changing the shared prop_num and m_lgold: buyOne passes each check before it
 * changes either, then reports, saves and plays a sound.
 */
#include "content/PropTable.h"

#include "content/SoundManager.h"
#include "save/common.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace PropTable {

const char* const kName[kSoldProps] = {"垃圾桶", "闹钟", "放大镜", "重置"};
const char* const kDescription[kSoldProps] = {
    "清除画面中所有课本。",
    "增加游戏时间30秒。",
    "帮你立即找到一个目标。",
    "更换一次查找目标。",
};

bool isFull(int k) {
    // The range test comes first to keep prop_num in bounds; an unknown prop counts as not full.
    return k >= 0 && k < kSoldProps && prop_num[k] >= kMaxOwned;
}

int coolDownFrames() {
    return 900 - 60 * skillValue(7);
}

BuyResult buyOne(int k) {
    if (k < 0 || k >= kSoldProps) return BuyResult::NotSold;
    if (isFull(k)) {
        SoundManager::sharedSoundManager()->PlayEffect(sound_table[2], false);
        return BuyResult::Full;
    }
    // Gold equal to the price is enough: 50 buys prop 0 and leaves 0.
    if (m_lgold < kPrice[k]) return BuyResult::TooPoor;
    m_lgold -= kPrice[k];
    prop_num[k] += 1;
    GameEvents::report("buy %d %d", k, m_lgold);
    common::saveGame(common::SaveUrgency::AtOnce);
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[1], false);
    return BuyResult::Bought;
}

}  // namespace PropTable
