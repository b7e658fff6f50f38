#pragma once
// The readers of the item data files, over bytes already read (the picture layer reads
// the files and hands their bytes here, so the readers can be tested and fuzzed on
// their own). Both append to the shared containers of common.
#include <cstddef>

// "zongbiao.txt": one item kind per line, "slot type,category code,...," each field
// ending with a comma. Appends to common::m_vAllWuPin and common::m_vTypeToPic.
void readMasterTable(const char* data, size_t size);

// "shuju_%d.txt": a flat sequence of "slot type,x,y," fields (line feeds ignored),
// appended to the three columns of common::shuju. A layout is one panel of the picture and
// holds at most kMaxLayoutSlots slots: a file with more is broken, and false is returned
// with the first kMaxLayoutSlots slots read.
constexpr size_t kMaxLayoutSlots = 1000;
bool readLayout(const char* data, size_t size);

// The names of the 86 categories, index = category (a data file writes index + 101).
// Categories 6 and 60 share a name and are still two categories.
extern const char* const kCategoryNames[86];
