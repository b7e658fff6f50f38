// Feeds arbitrary bytes to the master-table reader as "zongbiao.txt" and checks what it
// appends: one item kind per line, slot types listing existing kinds in table order,
// categories inside the category table.
#include <cstddef>
#include <cstdint>

#include "content/ItemData.h"
#include "content/WuPin.h"
#include "fuzz_check.h"
#include "save/common.h"
#include "stage/ref.h"

namespace {

void emptyTheTable() {
    releaseItemKinds();
    for (std::vector<int>& kinds : common::m_vTypeToPic) kinds.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    emptyTheTable();
    readMasterTable(reinterpret_cast<const char*>(data), size);

    size_t lineFeeds = 0;
    for (size_t i = 0; i < size; ++i) lineFeeds += data[i] == '\n';
    const size_t kinds = common::m_vAllWuPin.size();
    // Every line feed closes a kind; a last line without one may make one more.
    fuzzCheck(kinds == lineFeeds || kinds == lineFeeds + 1, "one kind per line");
    for (const AllWuPin* kind : common::m_vAllWuPin) {
        fuzzCheck(kind != nullptr, "a record for every kind");
        for (int category : kind->m_vCategories)
            fuzzCheck(category >= 0 && category < kCategoryCount, "categories in the table");
    }
    for (const std::vector<int>& slotKinds : common::m_vTypeToPic) {
        for (size_t i = 0; i < slotKinds.size(); ++i) {
            fuzzCheck(slotKinds[i] >= 0 && static_cast<size_t>(slotKinds[i]) < kinds,
                      "a slot type lists kinds that exist");
            fuzzCheck(i == 0 || slotKinds[i - 1] < slotKinds[i], "in table order, once each");
        }
    }
    emptyTheTable();
    stage::AutoreleasePool::drain();  // the records' first references
    return 0;
}
