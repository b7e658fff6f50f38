/*
 * Puts a scene together around a picture that reads small test files, and records the game's event
 * lines and save requests for a test to check. The constructor hooks the two listeners, build()
 * replaces the running scene, and the lookups then read the items from the global
 * common::m_vWuPin, so build() comes before them. Item positions are in picture coordinates and
 * pass through toScreen() before they serve as touch points.
 */
#include "test_picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "content/ItemData.h"
#include "content/WuPin.h"
#include "round/GamePlay.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "stage/files.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameRandom.h"
#include "state/GameState.h"

namespace {

std::vector<uint8_t> fixture(const std::string& name) {
    std::vector<uint8_t> bytes;
    stage::Files::instance().readWhole(std::string(SHARP_EYES_TEST_DATA_DIR) + "/items/" + name,
                                       bytes);
    return bytes;
}

// The real picture, reading the fixture's table and giving panel 0 the fixture's layout.
class FixturePicture : public GalleryLayer {
  public:
    // The tables are globals that outlive a picture, so they are emptied before a second build()
    // in the same test reads them again.
    void getTxtToZongBiao() override {
        releaseItemKinds();
        for (std::vector<int>& kinds : common::m_vTypeToPic) kinds.clear();
        const std::vector<uint8_t> bytes = fixture("zongbiao.txt");
        readMasterTable(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Ignores its argument: the order of the calls picks the panel. Skipped panels count too, so
    // the fourth call reads shuju_panel3.txt.
    void getTxtToVector(const char*) override {
        const int panel = m_panelsRead++;
        if (panel != 0 && panel != 3) return;
        const std::vector<uint8_t> bytes = fixture("shuju_panel" + std::to_string(panel) + ".txt");
        readLayout(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

  private:
    int m_panelsRead = 0;
};

}  // namespace

PictureRound::PictureRound(GameHarness& game) : m_game(game) {
    m_listener =
        GameEvents::addListener([this](const std::string& line) { m_events.push_back(line); });
    // A single slot, unlike the event listeners: assigning it replaces the previous callback, so
    // keep one PictureRound alive at a time.
    common::saveRequestListener = [this](common::SaveUrgency) { ++m_saves; };
}

PictureRound::~PictureRound() {
    // Both callbacks capture this and must be gone before the object is.
    GameEvents::removeListener(m_listener);
    common::saveRequestListener = {};
}

void PictureRound::build(int chapter, int round, bool withHud, long seed) {
    // Set before any layer is created, so that setup code already sees this round and seed.
    RoundId = chapter;
    roundxiao = round;
    seedGameRandom(seed);
    stage::Scene* scene = stage::Scene::create();
    scene->setName(GamePlay::kSceneName);
    scene->addChild(GamePlay::create(), 0, GamePlay::kTag);
    scene->addChild(stage::createObject<FixturePicture>(), 0, GalleryLayer::kTag);
    if (withHud) scene->addChild(GameUI::create(), 0, GameUI::kTag);
    stage::Stage::instance().replaceScene(scene);
    m_game.step();
}

GalleryLayer* PictureRound::picture() const {
    return m_game.find<GalleryLayer>({GalleryLayer::kTag});
}

stage::Node* PictureRound::hud() const {
    return m_game.node({GameUI::kTag});
}

// Null when no item has the id; onScreen() and overlapOf() use the result unchecked, so their ids
// must be in the picture.
WuPinObject* PictureRound::item(int id) const {
    for (WuPinObject* item : common::m_vWuPin) {
        if (item->m_iId == id) return item;
    }
    return nullptr;
}

// The picture scrolls sideways only: with it at x -400, the point (500, 240) lands at (100, 240).
stage::Vec2 PictureRound::toScreen(stage::Vec2 p) const {
    return {p.x + picture()->getPositionX(), p.y};
}

stage::Vec2 PictureRound::onScreen(int id) const {
    return toScreen(item(id)->m_pos);
}

// The centre of the boxes' intersection: x spans 100 to 180 and 150 to 260 share 150 to 180,
// giving 165.
stage::Vec2 PictureRound::overlapOf(int id1, int id2) const {
    const stage::Rect a = item(id1)->m_pSprite->getBoundingBox();
    const stage::Rect b = item(id2)->m_pSprite->getBoundingBox();
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    return toScreen({(x0 + x1) / 2, (y0 + y1) / 2});
}

// tapPointOf() takes an index into m_vWuPin, not an id, hence the indexed loop.
stage::Vec2 PictureRound::visibleOnScreen(int id) const {
    for (size_t i = 0; i < common::m_vWuPin.size(); ++i) {
        stage::Vec2 p;
        if (common::m_vWuPin[i]->m_iId == id && picture()->tapPointOf(int(i), p))
            return toScreen(p);
    }
    ADD_FAILURE() << "nothing of item " << id << " shows";
    return onScreen(id);
}

void PictureRound::tapItem(int id) {
    const stage::Vec2 p = visibleOnScreen(id);
    m_game.tap(p.x, p.y);
}

void PictureRound::setTargets(const std::vector<std::vector<int>>& slots) {
    for (size_t s = 0; s < 3; ++s) {
        common::m_vfind[s] = s < slots.size() ? slots[s] : std::vector<int>{-1, -1};
    }
}

std::vector<std::string> PictureRound::eventsStarting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& e : m_events) {
        // Searching from position 0 backwards can match only at the start of the line.
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}
