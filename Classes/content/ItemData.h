#pragma once
// The readers of the item data files, over bytes already read (the picture layer reads
// the files and hands their bytes here, so the readers can be tested and fuzzed on
// their own). Both append to the shared containers of common.
#include <cstddef>
#include <string>

// "zongbiao.txt": one item kind per line, "slot type,category code,...," each field
// ending with a comma. Appends to common::m_vAllWuPin and common::m_vTypeToPic.
void readMasterTable(const char* data, size_t size);

// "shuju_%d.txt": a flat sequence of "slot type,x,y," fields (line feeds ignored),
// appended to the three columns of common::shuju. A layout is one panel of the picture and
// holds at most kMaxLayoutSlots slots, each of a slot type the game knows (0..14) and
// placed on the panel: its item's left edge x in 0..kLayoutMaxX of the panel's 580 points,
// its top edge y + 60 within the picture's 480 (y in 0..kLayoutMaxY). A file with more
// slots, another number, or a field that is no decimal number is broken: false is
// returned, with what is wrong and its line (from 1) in `problem` when given, and the slots
// before it read. Text after the last comma that is only blank (a last line's end) is
// nothing.
constexpr size_t kMaxLayoutSlots = 1000;
constexpr int kLayoutMaxX = 579;
constexpr int kLayoutMaxY = 420;
struct LayoutProblem {
    int line = 0;
    std::string what;
};
bool readLayout(const char* data, size_t size, LayoutProblem* problem = nullptr);

// The names of the 86 categories, index = category (a data file writes index + 101).
// Categories 6 and 60 share a name and are still two categories.
extern const char* const kCategoryNames[86];
