// Feeds arbitrary bytes to the layout reader as "shuju_%d.txt" and checks that every
// field went to the next of the three columns in turn, that every value read is one the
// round can place, and that a refused layout stops at a fault it names on a line of the
// file.
#include <cstddef>
#include <cstdint>

#include "content/ItemData.h"
#include "content/WuPin.h"
#include "fuzz_check.h"
#include "save/common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (std::vector<int>& column : common::shuju) column.clear();
    LayoutProblem problem;
    const bool whole = readLayout(reinterpret_cast<const char*>(data), size, &problem);

    size_t commas = 0, lines = 1;
    for (size_t i = 0; i < size; ++i) {
        commas += data[i] == ',';
        lines += data[i] == '\n';
    }
    const size_t slotTypes = common::shuju[0].size();
    const size_t xs = common::shuju[1].size();
    const size_t ys = common::shuju[2].size();
    if (whole) {
        fuzzCheck(slotTypes + xs + ys == commas, "one field for every comma");
    } else {
        fuzzCheck(slotTypes + xs + ys < commas, "a refused layout stops at its fault");
        fuzzCheck(problem.line >= 1 && size_t(problem.line) <= lines, "the fault's line is a line");
        fuzzCheck(!problem.what.empty(), "the fault is said");
    }
    fuzzCheck(slotTypes >= xs && xs >= ys && slotTypes - ys <= 1, "fields taken in threes");
    fuzzCheck(ys <= kMaxLayoutSlots, "no more slots than a panel holds");
    for (int t : common::shuju[0]) fuzzCheck(t >= 0 && t < kSlotTypeCount, "a known slot type");
    for (int x : common::shuju[1]) fuzzCheck(x >= 0 && x <= kLayoutMaxX, "x on the panel");
    for (int y : common::shuju[2]) fuzzCheck(y >= 0 && y <= kLayoutMaxY, "y on the picture");
    return 0;
}
