#include "round/GalleryLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/ItemData.h"
#include "content/PropTable.h"
#include "content/WuPin.h"
#include "content/ZwoptexUtils.h"
#include "round/GalleryLayerInternal.h"
#include "screens/BrokenAsset.h"
#include "stage/files.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"
#include "stage/touch.h"
#include "state/GameEvents.h"
#include "state/GameRandom.h"

using gallery::winSize;

namespace {

constexpr int kLampSlotType = 4;
constexpr int kErrorMarkZ = 2;
constexpr int kErrorMarkFrames = 9;  // shown with the count at 0, hidden after it passes 9
constexpr int kSwingLimit = 30;
constexpr int kSwingStep = 2;

// The picture whose items the containers of common hold. A play scene built while
// another is still running (a round started from a round) fills them before the old
// picture leaves the stage; the old one must then leave them alone.
const GalleryLayer* itemsOwner = nullptr;

constexpr const char* kMasterTableFile = "zongbiao.txt";

// A data file of the assets. One that cannot be read is broken: it is reported (which
// ends the launch) and reads as empty.
bool readAsset(const char* name, std::vector<uint8_t>& bytes) {
    if (stage::Files::instance().readWhole(name, bytes)) return true;
    BrokenAsset::report(name, "the data file cannot be read");
    return false;
}

}  // namespace

GalleryLayer* GalleryLayer::create() {
    return stage::createObject<GalleryLayer>();
}

GalleryLayer::~GalleryLayer() {
    if (itemsOwner == this) itemsOwner = nullptr;
}

void GalleryLayer::onEnter() {
    stage::Layer::onEnter();
    stage::TouchDispatcher::instance().addTargetedDelegate(this, 0, false);
}

void GalleryLayer::onExit() {
    if (itemsOwner == this) {
        releasePlacedItems();
        common::m_vTypeNum.clear();
        itemsOwner = nullptr;
    }
    stage::Layer::onExit();  // unregisters from touches
}

bool GalleryLayer::init() {
    if (!stage::Layer::init()) return false;
    setContentSize({kWidth, winSize().height});
    m_drag = PictureDrag();
    WuPinTiShi = -1;
    isLeft = true;
    dianPic = -1;
    // A new picture has no textbooks, whatever the last round left when it ended.
    isKeBen = 0;

    for (std::vector<int>& slot : common::m_vfind) slot.assign({-1, 0});
    common::m_vTypeNum.assign(kCategoryCount, 0);
    getTxtToZongBiao();
    getTxtToWuPinInfo();
    addWuPinSprite();

    m_pErrorMark = ZwoptexUtils::getInstance()->getGamePlayAniFrames("error.png");
    if (m_pErrorMark) {
        m_pErrorMark->setVisible(false);
        addChild(m_pErrorMark, kErrorMarkZ);
    }
    return true;
}

// --- the data files ------------------------------------------------------------------

// A layout's slots lie within one panel.
static_assert(kLayoutMaxX + 1 == static_cast<int>(GalleryLayer::kPanelWidth));

void GalleryLayer::getTxtToZongBiao() {
    releaseItemKinds();
    for (std::vector<int>& kinds : common::m_vTypeToPic) kinds.clear();
    std::vector<uint8_t> bytes;
    if (!readAsset(kMasterTableFile, bytes)) return;
    readMasterTable(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (common::m_vAllWuPin.empty()) BrokenAsset::report(kMasterTableFile, "it lists no items");
}

void GalleryLayer::getTxtToWuPinInfo() {
    common::m_vInfoName.assign(std::begin(kCategoryNames), std::end(kCategoryNames));
}

void GalleryLayer::getTxtToVector(const char* name) {
    std::vector<uint8_t> bytes;
    if (!readAsset(name, bytes)) return;
    LayoutProblem problem;
    if (!readLayout(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &problem)) {
        BrokenAsset::report(name, problem.what, problem.line);
    } else if (common::shuju[2].empty()) {
        BrokenAsset::report(name, "it holds no slots");
    }
}

// --- building the picture ------------------------------------------------------------

void GalleryLayer::addWuPinSprite() {
    // Items left by a picture that has not left the stage yet are not this round's.
    releasePlacedItems();
    itemsOwner = this;
    int nextId = kFirstItemId;
    for (int panel = 0; panel < kPanelCount; ++panel) fillPanel(panel, nextId);
}

int GalleryLayer::chooseLayoutFile() const {
    // The fraction can be exactly 1 (and the sum rounds up just below it), which would pick
    // one past the range's last file: that file is the last.
    const float r = randomFraction();
    if (game_tsgk) return std::min(static_cast<int>(2 * r + 8), 9);
    if (RoundId == 1 && roundxiao <= 10) return std::min(static_cast<int>(5 * r + 11), 15);
    return std::min(static_cast<int>(7 * r), 6);
}

int GalleryLayer::drawKind(int slotType, bool specialsMayCome, int replacedKind) const {
    if (slotType < 0 || slotType >= kSlotTypeCount) return -1;
    const std::vector<int>& kinds = common::m_vTypeToPic[slotType];
    if (kinds.empty()) return -1;
    const auto pick = [](size_t n) {
        return static_cast<size_t>(randomFraction() * static_cast<float>(n - 1));
    };
    int kind = kinds[pick(kinds.size())];
    if (kind == replacedKind && kinds.size() > 1) {
        // Drawn again from the type's other kinds, in the same manner: only a draw that
        // hit the replaced kind takes this second fraction.
        const auto replaced = std::find(kinds.begin(), kinds.end(), replacedKind);
        size_t index = pick(kinds.size() - 1);
        if (index >= static_cast<size_t>(replaced - kinds.begin())) ++index;
        kind = kinds[index];
    }
    if (slotType == kLampSlotType && specialsMayCome) {
        const int a = static_cast<int>(100 * randomFraction());
        if (game_tsgk) {
            if (a <= 59) kind = kCoinKind;
        } else if (a < 20 + skillValue(2) && replacedKind != kLampKind) {
            // A collected lamp never comes back as a lamp in its own place.
            kind = kLampKind;
        }
    }
    return kind;
}

int GalleryLayer::drawTilt() {
    const int a = static_cast<int>(30 * randomFraction());
    const int m = static_cast<int>(2 * randomFraction() + 1);
    return m == 2 ? -a : a;
}

stage::Sprite* GalleryLayer::itemSprite(int kind) {
    char frame[16];
    const bool special = kind == kLampKind || kind == kCoinKind;
    std::snprintf(frame, sizeof frame, "%d.png", special ? kind : kind + 101);
    return ZwoptexUtils::getInstance()->getWuPinAniFrames(frame);
}

void GalleryLayer::addLampGlow(const WuPinObject& item) {
    if (stage::ParticleSystem* glow = stage::ParticleSystem::create("shendengjiazai.plist")) {
        glow->setPosition(item.m_pos);
        addChild(glow, 0, kGlowTagBase + item.m_iId);
    }
}

void GalleryLayer::fillPanel(int panel, int& nextId) {
    prop_time[panel] = game_tsgk ? PropTable::coolDownFrames() : 1;
    const int file = chooseLayoutFile();
    GameEvents::report("layout %d %d", panel, file);
    char name[32];
    std::snprintf(name, sizeof name, "shuju_%d.txt", file);
    getTxtToVector(name);

    // A file whose fields do not come in threes places only its whole slots.
    const size_t slots =
        std::min({common::shuju[0].size(), common::shuju[1].size(), common::shuju[2].size()});
    for (size_t i = 0; i < slots; ++i) {
        const int type = common::shuju[0][i];
        const int kind = drawKind(type, true);
        if (kind < 0) continue;  // a slot type without kinds leaves its slot empty
        stage::Sprite* sprite = itemSprite(kind);
        const int tilt = drawTilt();
        if (!sprite) continue;
        const stage::Size size = sprite->getContentSize();
        const float x = static_cast<float>(common::shuju[1][i]) + size.width / 2 +
                        kPanelWidth * static_cast<float>(panel);
        const float y = static_cast<float>(common::shuju[2][i]) + 60 - size.height / 2;
        sprite->setPosition(x, y);
        sprite->setRotation(static_cast<float>(tilt));
        addChild(sprite, kItemZ);

        WuPinObject* item = WuPinObject::create();
        item->m_iType = type;
        item->m_iKind = kind;
        item->m_iId = nextId++;
        item->m_pos = sprite->getPosition();
        item->m_fWidth = size.width;
        item->m_fHeight = size.height;
        item->m_pSprite = sprite;
        if (const std::vector<int>* categories = categoriesOfKind(kind)) {
            for (int c : *categories) common::m_vTypeNum[c] += 1;
        }
        if (kind == kLampKind) addLampGlow(*item);
        appendPlacedItem(item);
        GameEvents::report("item %d %d %.1f %.1f %d", item->m_iId, kind, item->m_pos.x,
                           item->m_pos.y, tilt);
    }
    for (std::vector<int>& column : common::shuju) column.clear();
}

// --- the hint, scrolling and the error mark ------------------------------------------

void GalleryLayer::setWuPinFindRota() {
    for (WuPinObject* item : common::m_vWuPin) {
        if (item->m_iId == WuPinTiShi && item->m_pSprite) item->m_pSprite->setRotation(0);
    }
    isLeft = true;
    WuPinTiShi = -1;
}

float GalleryLayer::leftEnd() {
    return static_cast<float>(static_cast<int>(winSize().width - kWidth));
}

bool GalleryLayer::scrollBy(float dx) {
    const float minX = leftEnd();
    float exact = getPositionX() + m_fScrollRemainder + dx;
    bool atEnd = false;
    if (exact >= 0) {
        exact = 0;
        atEnd = dx > 0;
    }
    if (exact <= minX) {
        exact = minX;
        atEnd = dx < 0;
    }
    // Whole points on the screen (the picture's items stay on the same pixels while it
    // rests); the fraction goes with the next move, so that no move of the finger is lost.
    const float shown = std::round(exact);
    m_fScrollRemainder = exact - shown;
    if (shown != getPositionX()) m_bPictureMoved = true;
    setPositionX(shown);
    m_fPlacedX = shown;
    return atEnd;
}

void GalleryLayer::scrollFrame() {
    if (getPositionX() != m_fPlacedX) {
        // Placed by something else meanwhile: the drag goes on from there, a glide stops.
        m_fPlacedX = getPositionX();
        m_fScrollRemainder = 0;
        if (m_drag.isGliding()) {
            m_drag.stopGlide();
            pictureAtRest();
        }
    }
    const bool wasGliding = m_drag.isGliding();
    const float dx = m_drag.frame();
    if (dx != 0 && scrollBy(dx)) m_drag.stopGlide();
    if (wasGliding && !m_drag.isGliding()) pictureAtRest();
}

void GalleryLayer::pictureAtRest() {
    if (!m_bRestDue) return;
    m_bRestDue = false;
    GameEvents::report("scroll %d", static_cast<int>(getPositionX()));
}

void GalleryLayer::draw() {
    // The hint swings even while the round is paused.
    if (WuPinTiShi != -1) {
        for (WuPinObject* item : common::m_vWuPin) {
            if (item->m_iId != WuPinTiShi || !item->m_pSprite) continue;
            const float a = item->m_pSprite->getRotation();
            if (isLeft) {
                if (a <= -kSwingLimit) {
                    isLeft = false;
                } else {
                    item->m_pSprite->setRotation(a - kSwingStep);
                }
            } else if (a >= kSwingLimit) {
                isLeft = true;
            } else {
                item->m_pSprite->setRotation(a + kSwingStep);
            }
        }
    }
    // The tutorial moves the picture itself; a frozen round stops a glide, and what the
    // finger does meanwhile moves nothing later.
    if (game_state != 1 || tutorialRunning()) {
        m_drag.takeFingerMove();
        if (m_drag.isGliding()) {
            m_drag.stopGlide();
            pictureAtRest();
        }
        return;
    }
    scrollFrame();
    if (m_pErrorMark && m_pErrorMark->isVisible()) {
        if (m_iErrorFrames > kErrorMarkFrames) {
            m_pErrorMark->setVisible(false);
        } else {
            m_iErrorFrames += 1;
        }
    }
}

// --- dragging ------------------------------------------------------------------------

bool GalleryLayer::touchBegan(stage::Touch* touch) {
    m_bPictureMoved = false;
    m_bStoppedGlide = false;
    if (game_state == 1) {
        // Followed even while an item is being collected, so that a tap made meanwhile
        // can be told from a swipe; only a touch begun outside a collection drags, and
        // none in the tutorial.
        const bool follows = dianPic == -1 && !tutorialRunning();
        if (m_drag.press(touch->getLocation().x, follows)) {
            m_bStoppedGlide = true;
            pictureAtRest();
        }
    }
    return true;
}

void GalleryLayer::touchMoved(stage::Touch* touch) {
    // Watched even in a frozen round, whose frames let go of the moves: when the round
    // runs again the picture follows the finger from where it is then, without a jump.
    m_drag.move(touch->getLocation().x);
}
