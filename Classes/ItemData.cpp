/*
 * Accepts a table or a layout as pointer and length, and returns without reading either.
 */
#include "ItemData.h"

void readMasterTable(const char*, size_t) {}

void readLayout(const char*, size_t) {}
