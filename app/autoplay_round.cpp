// The self-playing mode in a round: what the HUD asks for, where matching pictures are on
// the screen, the props, the tutorial.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "autoplay.h"
#include "autoplay_view.h"
#include "content/WuPin.h"
#include "round/GalleryLayer.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "stage/atlas_label.h"
#include "stage/label.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "widgets/ScreenShape.h"

namespace {

constexpr float kScreenH = 480;
// Where items can be seen: between the HUD's bars, a little in from the screen's sides.
constexpr float kLeft = 30, kSideMargin = 30, kBottom = 55, kTop = 415;

struct Seen {
    stage::Sprite* sprite;
    int kind;         // what the picture shows: a catalogue kind, kLampKind or kCoinKind
    stage::Rect box;  // on the screen
    stage::Vec2 centre;
};

using RectKey = std::tuple<float, float, float, float>;

RectKey keyOf(const stage::Rect& r) {
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

// Which picture of the item sheet each frame rectangle is: a player knows the pictures.
std::map<RectKey, int> itemPictures() {
    std::map<RectKey, int> byRect;
    auto& cache = stage::SpriteFrameCache::instance();
    char name[32];
    for (int kind = 0; kind < int(common::m_vAllWuPin.size()); ++kind) {
        std::snprintf(name, sizeof name, "%d.png", kind + 101);
        if (stage::SpriteFrame* f = cache.getSpriteFrameByName(name))
            byRect[keyOf(f->getRect())] = kind;
    }
    for (int special : {kLampKind, kCoinKind}) {
        std::snprintf(name, sizeof name, "%d.png", special);
        if (stage::SpriteFrame* f = cache.getSpriteFrameByName(name))
            byRect[keyOf(f->getRect())] = special;
    }
    return byRect;
}

// `toScreen` is the node's parent's transform to the screen.
stage::Rect boxOnScreen(const stage::Node* node, const stage::Transform& toScreen) {
    const stage::Rect b = node->getBoundingBox();
    const stage::Vec2 o = toScreen.apply(b.origin);
    return {o.x, o.y, b.size.width, b.size.height};
}

bool onScreen(stage::Vec2 p) {
    return p.x > kLeft && p.x < screenWidth() - kSideMargin && p.y > kBottom && p.y < kTop;
}

// The pictures of the strip: item sprites that are shown whole (not spinning away).
std::vector<Seen> lookAtPicture(GalleryLayer* picture, std::vector<stage::Rect>& books) {
    static std::map<RectKey, int> pictures;
    static size_t kinds = 0;
    if (pictures.empty() || kinds != common::m_vAllWuPin.size()) {
        pictures = itemPictures();
        kinds = common::m_vAllWuPin.size();
    }
    std::vector<Seen> seen;
    books.clear();
    const stage::Transform toScreen = picture->nodeToWorldTransform();
    for (stage::Node* child : picture->getChildren()) {
        const int tag = child->getTag();
        if (tag >= GalleryLayer::kBookTagBase && tag < GalleryLayer::kBookTagBase + 100) {
            if (child->isVisible() && child->getOpacity() > 60)
                books.push_back(boxOnScreen(child, toScreen));
            continue;
        }
        auto* sprite = dynamic_cast<stage::Sprite*>(child);
        if (!sprite || !sprite->isVisible() || sprite->getScaleX() < 0.9f) continue;
        auto it = pictures.find(keyOf(sprite->getTextureRect()));
        if (it == pictures.end()) continue;
        const stage::Rect box = boxOnScreen(sprite, toScreen);
        seen.push_back({sprite, it->second, box, {box.midX(), box.midY()}});
    }
    return seen;
}

bool hidden(stage::Vec2 p, const std::vector<stage::Rect>& books) {
    for (const stage::Rect& b : books)
        if (b.containsPoint(p)) return true;
    return false;
}

// The targets as the HUD shows them: per slot the category names its label reads, when
// its count still shows a number above 0.
std::vector<std::vector<int>> readTargets(GameUI* hud) {
    std::vector<std::vector<int>> wanted;
    for (stage::Node* child : hud->getChildren()) {
        auto* label = dynamic_cast<stage::Label*>(child);
        if (!label || std::abs(label->getPositionY() - (kScreenH - 22)) > 1) continue;
        const int slot = int(std::lround((label->getPositionX() - 50) / 180));
        auto* count = dynamic_cast<stage::AtlasLabel*>(
            hud->getChildByTag(GameUI::kTargetCountTagBase + slot));
        if (!count || std::atoi(count->getString().c_str()) <= 0) continue;
        std::vector<int> categories;
        for (int c = 0; c < int(common::m_vInfoName.size()); ++c)
            if (common::m_vInfoName[c] == label->getString()) categories.push_back(c);
        if (!categories.empty()) wanted.push_back(categories);
    }
    return wanted;
}

bool shows(const Seen& s, const std::vector<std::vector<int>>& targets) {
    if (s.kind < 0 || s.kind >= int(common::m_vAllWuPin.size())) return false;
    for (int c : common::m_vAllWuPin[s.kind]->m_vCategories)
        for (const std::vector<int>& t : targets)
            if (std::find(t.begin(), t.end(), c) != t.end()) return true;
    return false;
}

// A point where the player sees the item's picture on top of the others: where a tap
// reaches it. Failing that, the point of its box that as few other boxes cover.
stage::Vec2 clearPoint(const Seen& item, const std::vector<Seen>& all, GalleryLayer* picture) {
    for (size_t i = 0; i < common::m_vWuPin.size(); ++i) {
        stage::Vec2 at;
        if (common::m_vWuPin[i]->m_pSprite == item.sprite && picture->tapPointOf(int(i), at))
            return picture->convertToWorldSpace(at);
    }
    stage::Vec2 best = item.centre;
    int fewest = 1 << 30;
    for (float fx : {0.5f, 0.3f, 0.7f}) {
        for (float fy : {0.5f, 0.3f, 0.7f}) {
            const stage::Vec2 p(item.box.origin.x + item.box.size.width * fx,
                                item.box.origin.y + item.box.size.height * fy);
            int covering = 0;
            for (const Seen& other : all)
                if (other.sprite != item.sprite && other.box.containsPoint(p)) ++covering;
            if (covering < fewest) {
                fewest = covering;
                best = p;
            }
        }
    }
    return best;
}

stage::MenuItem* propButton(GameUI* hud, int prop) {
    stage::Node* menu = hud->getChildByTag(GameUI::kPropMenuTagBase + prop);
    auto* item =
        menu
            ? dynamic_cast<stage::MenuItem*>(menu->getChildByTag(GameUI::kPropButtonTagBase + prop))
            : nullptr;
    const std::vector<stage::MenuItem*> pressable = autoplay::pressableButtons(menu);
    return std::find(pressable.begin(), pressable.end(), item) != pressable.end() ? item : nullptr;
}

int shownNumber(GameUI* hud, int tag) {
    auto* label = dynamic_cast<stage::AtlasLabel*>(hud->getChildByTag(tag));
    return label ? std::atoi(label->getString().c_str()) : -1;
}

}  // namespace

// The tutorial shows its overlay, then its pointer on the item to find (the overlay gone),
// then the overlay again with the magnifier open: a player follows it to the end, tapping
// nothing else meanwhile.
bool AutoPlayer::playTutorial(GameUI* hud) {
    stage::Node* pointer = hud->getChildByTag(GameUI::kTutorialPointerTag);
    if (!pointer && !hud->getChildByTag(GameUI::kTutorialOverlayTag)) return false;
    if (pointer && pointer->getNumberOfRunningActions() > 0) {
        idle(10);  // the pointer is still moving to the item
    } else if (pointer && pointer->getPositionY() > 0) {
        tapAt(pointer->getPosition(), 60);  // the pointer's tip is on the item
    } else if (pointer) {
        tapAt({screenWidth() / 2, 240}, 40);  // the first tap shows where to look
    } else if (stage::MenuItem* magnifier = propButton(hud, 2)) {
        press(magnifier, 40);
    } else {
        idle(10);
    }
    return true;
}

bool AutoPlayer::useProps(GameUI* hud, const std::vector<stage::Rect>& books) {
    if (!books.empty() && shownNumber(hud, GameUI::kPropCountTagBase + 0) > 0 && chance(0.5)) {
        if (stage::MenuItem* trash = propButton(hud, 0)) return press(trash, thinkFrames()), true;
    }
    const int seconds = shownNumber(hud, GameUI::kClockTag);
    if (seconds >= 0 && seconds < 12 && shownNumber(hud, GameUI::kPropCountTagBase + 1) > 0 &&
        chance(0.3)) {
        if (stage::MenuItem* alarm = propButton(hud, 1)) return press(alarm, thinkFrames()), true;
    }
    if (chance(0.002)) {
        for (stage::MenuItem* b : autoplay::pressableButtons(hud))
            if (autoplay::showsFrame(b, "pause.png")) return press(b, thinkFrames()), true;
    }
    if (chance(0.001)) {
        for (stage::MenuItem* b : autoplay::pressableButtons(hud))
            if (autoplay::showsFrame(b, "shop.png")) return press(b, thinkFrames()), true;
    }
    return false;
}

void AutoPlayer::planRound(GameUI* hud, GalleryLayer* picture) {
    if (playTutorial(hud)) return;
    constexpr int kChallengeTaps = 60;
    if (hud->getChildByTag(GameUI::kChallengeCountTag) && m_tapsThisRound >= kChallengeTaps)
        return idle(60);  // tired: let the challenge's clock run out
    // One look at the picture serves the props and the taps: nothing changes between.
    std::vector<stage::Rect> books;
    const std::vector<Seen> seen = lookAtPicture(picture, books);
    if (useProps(hud, books)) return;

    const std::vector<std::vector<int>> targets = readTargets(hud);

    // What is worth a tap: the targets' pictures, or the coins when the HUD asks for none.
    std::vector<const Seen*> good, onView, others;
    const float middle = screenWidth() / 2;
    for (const Seen& s : seen) {
        const bool wanted = targets.empty() ? s.kind == kCoinKind : shows(s, targets);
        const bool visible = onScreen(s.centre) && !hidden(s.centre, books);
        if (wanted) good.push_back(&s);
        if (wanted && visible) onView.push_back(&s);
        if (!wanted && visible && s.kind != kLampKind) others.push_back(&s);
    }
    for (const Seen& s : seen) {
        if (s.kind == kLampKind && onScreen(s.centre) && !hidden(s.centre, books) && chance(0.3))
            return tapAt(clearPoint(s, seen, picture), 60);
    }
    if (!onView.empty()) {
        if (!others.empty() && chance(missChance()))
            return tapAt(others[pick(int(others.size()))]->centre, thinkFrames());
        const Seen* nearest =
            *std::min_element(onView.begin(), onView.end(), [middle](auto* a, auto* b) {
                return std::abs(a->centre.x - middle) < std::abs(b->centre.x - middle);
            });
        ++m_tapsThisRound;
        return tapAt(clearPoint(*nearest, seen, picture), targets.empty() ? 4 : 50);
    }
    if (!good.empty()) {
        const Seen* nearest =
            *std::min_element(good.begin(), good.end(), [middle](auto* a, auto* b) {
                return std::abs(a->centre.x - middle) < std::abs(b->centre.x - middle);
            });
        return dragPicture(middle - nearest->centre.x);
    }
    // Nothing to see: ask the magnifier or the reset, or look elsewhere.
    if (!targets.empty() && shownNumber(hud, GameUI::kPropCountTagBase + 2) > 0) {
        if (stage::MenuItem* magnifier = propButton(hud, 2)) return press(magnifier, 40);
    }
    if (!targets.empty() && shownNumber(hud, GameUI::kPropCountTagBase + 3) > 0) {
        if (stage::MenuItem* reset = propButton(hud, 3)) return press(reset, 40);
    }
    flickPicture(chance(0.5) ? 1.0f : -1.0f);
}
