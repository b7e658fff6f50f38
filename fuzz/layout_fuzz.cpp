// Feeds arbitrary bytes to the layout reader as "shuju_%d.txt" and checks that every
// field went to the next of the three columns in turn.
#include <cstddef>
#include <cstdint>

#include "content/ItemData.h"
#include "fuzz_check.h"
#include "save/common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (std::vector<int>& column : common::shuju) column.clear();
    readLayout(reinterpret_cast<const char*>(data), size);

    size_t commas = 0;
    for (size_t i = 0; i < size; ++i) commas += data[i] == ',';
    const size_t slotTypes = common::shuju[0].size();
    const size_t xs = common::shuju[1].size();
    const size_t ys = common::shuju[2].size();
    fuzzCheck(slotTypes + xs + ys == commas, "one field for every comma");
    fuzzCheck(slotTypes >= xs && xs >= ys && slotTypes - ys <= 1, "fields taken in threes");
    return 0;
}
