/*
 * Words the messages for closed cards and shows one on a plate that takes itself away. The wording
 * functions just return strings, and show puts the string it is given on the screen. No pointer to
 * the plate is kept: it is found by kTag among the screen's children, and its label by kTextTag
 * among the plate's, which is how show replaces an older notice and textOn reads the present one.
 */
#include "widgets/LockedNotice.h"

#include <cstdio>

#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "content/a2u.h"
#include "stage/action.h"
#include "stage/label.h"
#include "stage/sprite.h"
#include "state/GameEvents.h"

namespace LockedNotice {

namespace {

constexpr float kCentreX = 400, kCentreY = 240;
constexpr int kTextTag = 1;
constexpr float kPopSeconds = 0.1f, kShownSeconds = 1.5f, kFadeSeconds = 0.3f;

// The chapter names as the cards and round-select titles show them.
const char* const kChapterNames[] = {"", "幼儿园", "小学", "中学"};

}  // namespace

stage::Node* show(stage::Node* screen, const std::string& text) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    GameEvents::report("notice %s", text.c_str());
    // Done before the new plate is loaded, so the old notice goes even when show then returns
    // null.
    screen->removeChildByTag(kTag, true);
    stage::Sprite* plate = ZwoptexUtils::getInstance()->getMenu1AniFrames("tsban.png");
    if (!plate) return nullptr;
    const stage::Size size = plate->getContentSize();
    plate->setPosition(kCentreX, kCentreY);
    if (stage::Label* line = stage::Label::create(a2u(text.c_str()), "微软雅黑", 24)) {
        line->setColor({255, 240, 190});
        line->setPosition(size.width / 2, size.height / 2);
        plate->addChild(line, 1, kTextTag);
    }
    // The start of the pop: ScaleTo brings it to full size in 0.1 s. With the 1.5 s wait and 0.3 s
    // fade, the plate lasts about 1.9 s.
    plate->setScale(0.8f);
    screen->addChild(plate, 10, kTag);
    plate->runAction(stage::Sequence::create({
        stage::ScaleTo::create(kPopSeconds, 1),
        stage::DelayTime::create(kShownSeconds),
        stage::FadeOut::create(kFadeSeconds),
        stage::RemoveSelf::create(),
    }));
    return plate;
}

std::string textOn(const stage::Node* screen) {
    const stage::Node* plate = screen->getChildByTag(kTag);
    const auto* line =
        plate ? dynamic_cast<const stage::Label*>(plate->getChildByTag(kTextTag)) : nullptr;
    return line ? line->getString() : std::string();
}

std::string lockedChapter(int chapter) {
    // Chapters 2 and 3 alone name a chapter to pass first; the check also keeps the index below
    // inside the table. Chapter 2 reads entry 1, "幼儿园".
    if (chapter < 2 || chapter > 3) return "更多章节，敬请期待";
    char text[96];
    std::snprintf(text, sizeof text, "通过%s第15关后开启", kChapterNames[chapter - 1]);
    return text;
}

// Names the round before the locked one: round 5 asks for round 4.
std::string lockedRound(int round) {
    char text[64];
    std::snprintf(text, sizeof text, "通过第%d关后开启", round - 1);
    return text;
}

std::string coolingGoldRound(int minutesLeft) {
    char text[96];
    std::snprintf(text, sizeof text, "金币关卡冷却中，%d分钟后开启", minutesLeft);
    return text;
}

}  // namespace LockedNotice
