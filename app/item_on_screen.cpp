#include "item_on_screen.h"

#include "content/WuPin.h"
#include "round/GalleryLayer.h"
#include "save/common.h"
#include "stage/scene.h"
#include "stage/stage.h"

namespace {

const WuPinObject* findItem(int id) {
    for (const WuPinObject* item : common::m_vWuPin) {
        if (item && item->m_iId == id) return item;
    }
    return nullptr;
}

}  // namespace

bool itemExists(int id) {
    return findItem(id) != nullptr;
}

std::optional<stage::Vec2> itemCentreOnScreen(int id) {
    const WuPinObject* item = findItem(id);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    const auto* picture = dynamic_cast<const GalleryLayer*>(
        scene ? scene->getChildByTag(GalleryLayer::kTag) : nullptr);
    if (!item || !picture) return std::nullopt;
    // Where the item's picture shows on top, its centre when it does (or when nothing of
    // it shows, so that the tap goes where the script aimed).
    stage::Vec2 at = item->m_pos;
    for (size_t i = 0; i < common::m_vWuPin.size(); ++i) {
        if (common::m_vWuPin[i] == item) picture->tapPointOf(int(i), at);
    }
    const stage::Vec2 p = picture->convertToWorldSpace(at);
    const float width = stage::Stage::instance().getWinSize().width;
    if (p.x < 0 || p.x >= width) return std::nullopt;
    return p;
}
