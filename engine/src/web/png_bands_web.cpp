#include "png_bands.h"

namespace stage {

// The browser build has no threads to share the inflating: its pictures decode whole, the
// usual way.
bool readPngBandsWhole(const std::vector<uint8_t>&,
                       const std::function<PngRowsDestination(int, int)>&, AlphaMask&) {
    return false;
}

PngRows readPngBandsStreamed(const std::vector<uint8_t>&, const PngRowsReader&, AlphaMask&) {
    return PngRows::Declined;
}

int pngBandThreads() {
    return 1;
}

void setPngBandThreads(int) {}

}  // namespace stage
