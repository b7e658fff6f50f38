#include "png_rows.h"

namespace stage {

// The browser build has no PNG reader of its own: its pictures decode whole.
PngRows readPngRows(const std::vector<uint8_t>&, int, const PngRowsReader&) {
    return PngRows::Declined;
}

bool pngReadInBands(const std::vector<uint8_t>&) {
    return false;
}

}  // namespace stage
