#include "content/WuPin.h"

#include "save/common.h"

AllWuPin* AllWuPin::create() {
    return stage::createObject<AllWuPin>();
}

WuPinObject* WuPinObject::create() {
    return stage::createObject<WuPinObject>();
}

namespace {

template <class Record>
void releaseAll(std::vector<Record*>& records) {
    // Taken out first: releasing a record never sees a half-emptied container.
    std::vector<Record*> gone;
    gone.swap(records);
    for (Record* record : gone) {
        if (record) record->release();
    }
}

}  // namespace

void appendItemKind(AllWuPin* kind) {
    kind->retain();
    common::m_vAllWuPin.push_back(kind);
}

void appendPlacedItem(WuPinObject* item) {
    item->retain();
    common::m_vWuPin.push_back(item);
}

void releaseItemKinds() {
    releaseAll(common::m_vAllWuPin);
}

void releasePlacedItems() {
    releaseAll(common::m_vWuPin);
}

const std::vector<int>* categoriesOfKind(int kind) {
    // Checked by kind first: a master table of more than 800 lines has records at these
    // indices too, and they are not the lamp's or the coin's.
    if (kind == kLampKind || kind == kCoinKind) return nullptr;
    if (kind < 0 || kind >= static_cast<int>(common::m_vAllWuPin.size())) return nullptr;
    const AllWuPin* record = common::m_vAllWuPin[kind];
    return record ? &record->m_vCategories : nullptr;
}
