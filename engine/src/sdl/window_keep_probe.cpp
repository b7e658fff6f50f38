#include "sdl/window_keep_probe.h"

namespace stage {

namespace {
// Bright, opaque and all different: an older buffer shows an earlier mark, a cleared
// one black or nothing.
constexpr uint32_t kColors[WindowKeepProbe::kMarks] = {0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFF00u,
                                                       0xFF80FF40u};
}  // namespace

uint32_t WindowKeepProbe::markColor() const {
    return kColors[kept_ % kMarks];
}

void WindowKeepProbe::read(uint32_t pixel) {
    if (!awaitsRead()) return;
    awaiting_ = false;
    if ((pixel | 0xFF000000u) != markColor()) {
        answer_ = Answer::Loses;
        return;
    }
    if (++kept_ >= kMarks) answer_ = Answer::Keeps;
}

}  // namespace stage
