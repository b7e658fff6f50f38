/*
 * Runs the main menu: it lays out the image buttons, keeps the music switch in step with isMusic
 * and pays the daily login gold. The gold check runs once, inside init, and works on the dl_
 * globals, so the save must be loaded before this layer is created. It leaves fristdl set for
 * GameMenu::scene(), which saves and shows the reward. Help and about push the menu out of view
 * and add their screen to the running scene, while start replaces the menu altogether.
 */
#include "screens/GameMenuLayer.h"

#include "content/SoundManager.h"
#include "screens/GameAbout.h"
#include "screens/GameExit.h"
#include "screens/GameHelp.h"
#include "screens/GameXuanGuan.h"
#include "screens/Gamedl.h"
#include "screens/Tags.h"
#include "stage/platform.h"
#include "stage/ripple.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameRandom.h"
#include "state/GameState.h"
#include "state/System.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

namespace {

// A button from an image file; pressed, a second copy of the picture scaled down.
stage::MenuItemSprite* imageButton(const char* file, float pressedScale,
                                   stage::MenuItem::Handler handler) {
    stage::Sprite* normal = stage::Sprite::create(file);
    stage::Sprite* pressed = stage::Sprite::create(file);
    // Callers must check for null; init gives up on the whole layer then.
    if (!normal || !pressed) return nullptr;
    // Shrink around the centre (item pictures are drawn from their lower-left corner).
    const stage::Size size = pressed->getContentSize();
    pressed->setScale(pressedScale);
    // Half of the lost size goes on each side: at scale 0.98 a picture 100 wide is 98 wide and
    // moves right by 1.
    pressed->setPosition((1 - pressedScale) / 2 * size.width, (1 - pressedScale) / 2 * size.height);
    return stage::MenuItemSprite::create(normal, pressed, nullptr, std::move(handler));
}

// Turns a member function into a menu handler. It captures the bare pointer, so the object must
// outlive the button; here the buttons sit in a menu that is a child of that same object.
template <class T>
stage::MenuItem::Handler bind(T* self, void (T::*method)(stage::Ref*)) {
    return [self, method](stage::Ref* sender) { (self->*method)(sender); };
}

float screenHeight() {
    return stage::Stage::instance().getWinSize().height;
}

}  // namespace

GameMenuLayer* GameMenuLayer::create() {
    return stage::createObject<GameMenuLayer>();
}

GameMenuLayer::~GameMenuLayer() = default;

bool GameMenuLayer::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    game_state = 0;
    addScreenBackground(this, "fm.jpg");

    struct ButtonLayout {
        const char* file;
        float scale;
        float x, y;
        void (GameMenuLayer::*handler)(stage::Ref*);
    };
    // The order matters: the code below picks the items out by index. The last two share one
    // position, as they are the two faces of the music switch and only one is to be visible at a
    // time.
    const ButtonLayout buttons[] = {
        {"ks.png", 0.99f, 396.5f, 112, &GameMenuLayer::gogoCallback},
        {"bangz.png", 0.98f, 758, 152.5f, &GameMenuLayer::help},
        {"gy.png", 0.98f, 680, 215.5f, &GameMenuLayer::about},
        {"tc.png", 0.98f, 145, 68.5f, &GameMenuLayer::xx},
        {"yk.png", 0.98f, 83, 223.5f, &GameMenuLayer::musicon},
        {"yg.png", 0.98f, 83, 223.5f, &GameMenuLayer::musicoff},
    };
    stage::MenuItemSprite* items[6] = {};
    for (int i = 0; i < 6; ++i) {
        items[i] = imageButton(buttons[i].file, buttons[i].scale, bind(this, buttons[i].handler));
        if (!items[i]) return false;
        items[i]->setPosition(buttons[i].x, buttons[i].y);
    }
    stage::MenuItemSprite *start = items[0], *helpItem = items[1], *aboutItem = items[2],
                          *exitItem = items[3];
    // A browser page has nothing to exit to: no exit button there.
    exitItem->setVisible(stage::platform::canExit());
    m_pMusicOn = items[4];
    m_pMusicOff = items[5];
    start->runAction(stage::RepeatForever::create(stage::Ripple::create(4, 10, 8, 1, 2)));

    // GameMenu::init starts the music regardless of the setting, so the off case has to stop it
    // here as well as hide the button.
    if (isMusic) {
        m_pMusicOff->setVisible(false);
        SoundManager::sharedSoundManager()->PlayMusic(sound_table[0], true);
    } else {
        m_pMusicOn->setVisible(false);
        SoundManager::sharedSoundManager()->StopMusic();
    }

    schedule(&GameMenuLayer::up);

    stage::Menu* menu =
        stage::Menu::create({aboutItem, helpItem, m_pMusicOn, m_pMusicOff, exitItem, start});
    if (!menu) return false;
    menu->setPosition(0, 0);
    addChild(menu, 4, kMenuTag);

    checkDayChange();

    setKeypadEnabled(true);
    return true;
}

// Pays at most once per stored date: after a grant the dl_ date equals today and the next call
// returns early.
void GameMenuLayer::checkDayChange() {
    int year = 0, month = 0, day = 0;
    System::localDate(year, month, day);
    if (year == dl_year && month == dl_month && day == dl_day) return;

    // Must run before the dl_ date is overwritten, since it works out the day after the last
    // login. With 31 December 2023 stored, a login on 1 January 2024 continues the run.
    nextDay(dl_year, dl_month, dl_day);
    fristdl = true;
    dl_year = year;
    dl_month = month;
    dl_day = day;
    const bool consecutive = m_iNextYear == year && m_iNextMonth == month && m_iNextDay == day;
    if (consecutive) {
        // The run stops growing at 7, so an eighth day in a row is paid as day 7 again. Any gap
        // starts over at 1.
        if (dl_date <= 6) dl_date += 1;
    } else {
        dl_date = 1;
    }
    // A hand-edited save can hold any run position; keep it inside the 7-day strip.
    if (dl_date < 1 || dl_date > 7) dl_date = 1;
    // Day 7 pays a random 200 to 499: a fraction of 0.5 gives 350, and one of exactly 1 gives 500,
    // cut to 499. The other days take their fixed amount, day 1 from index 0.
    if (dl_date == 7) {
        // r can round up to exactly 1 in single precision: keep the amount below 500.
        const int amount = static_cast<int>(randomFraction() * 300.0f + 200.0f);
        dl_gold[6] = amount > 499 ? 499 : amount;
    } else {
        dl_gold[dl_date - 1] = kDailyGold[dl_date - 1];
    }
    // The gold is added here, before the reward screen exists; GameMenu::scene() then saves it.
    gainGold(dl_gold[dl_date - 1]);
}

// Writes its result to the next-day fields instead of returning it. A day past the end of its
// month matches no branch and comes back unchanged, so 30 February stays 30 February.
void GameMenuLayer::nextDay(int y, int m, int d) {
    int ny = y, nm = m, nd = d;
    if (m == 2) {
        // Gregorian rule: 2000 and 2024 are leap years, 1900 is not.
        const bool leap = (y % 400 == 0) || (y % 4 == 0 && y % 100 != 0);
        const int last = leap ? 29 : 28;
        if (d <= last - 1) {
            nd = d + 1;
        } else if (d == last) {
            nm = 3;
            nd = 1;
        }
    } else if (m == 12) {
        if (d <= 30) {
            nd = d + 1;
        } else if (d == 31) {
            ny = y + 1;
            nm = 1;
            nd = 1;
        }
    } else if (m == 4 || m == 6 || m == 9 || m == 11) {
        if (d <= 29) {
            nd = d + 1;
        } else if (d == 30) {
            nm = m + 1;
            nd = 1;
        }
    } else {
        // Takes the remaining 31-day months and also month 0 of a fresh game, where 0/0/0 becomes
        // day 1 of month 0 and so matches no real date.
        if (d <= 30) {
            nd = d + 1;
        } else if (d == 31) {
            nm = m + 1;
            nd = 1;
        }
    }
    m_iNextYear = ny;
    m_iNextMonth = nm;
    m_iNextDay = nd;
}

// Scheduled from init. It only hides the face that disagrees with isMusic; showing the other one
// is left to musicon and musicoff.
void GameMenuLayer::up(float) {
    if (isMusic) {
        m_pMusicOff->setVisible(false);
    } else {
        m_pMusicOn->setVisible(false);
    }
}

stage::Layer* GameMenuLayer::createChapterSelect() {
    return GameXuanGuan::create();
}

void GameMenuLayer::gogoCallback(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    stage::Layer* next = createChapterSelect();
    if (!next) return;  // no chapter select yet: stay on the menu
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    scene->addChild(next, 0, tags::kMenuPage);
    // Removed only once the next screen exists and is in the scene, so a failed create leaves the
    // menu usable. Nothing after this line may touch the layer.
    scene->removeChildByTag(kTag, true);
}

void GameMenuLayer::help(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    // Moved out of view, not removed, so the same menu with its state can be brought back by
    // resetting its position.
    if (stage::Node* menu = scene->getChildByTag(kTag)) menu->setPositionY(-screenHeight());
    if (GameHelp* screen = GameHelp::create()) scene->addChild(screen, 0, GameHelp::kTag);
}

void GameMenuLayer::about(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    if (stage::Node* menu = scene->getChildByTag(kTag)) menu->setPositionY(-screenHeight());
    if (GameAbout* screen = GameAbout::create()) scene->addChild(screen, 0, GameAbout::kTag);
}

// Shared by the exit button and the back key, which passes null, so the sender must stay unused.
void GameMenuLayer::xx(stage::Ref*) {
    if (!stage::platform::canExit()) return;  // the back key has nothing to ask then
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    if (!scene) return;
    // The back key can arrive again while the confirmation is open: keep one.
    for (stage::Node* child : scene->getChildren()) {
        if (dynamic_cast<GameExit*>(child)) return;
    }
    if (auto* menu = dynamic_cast<stage::Menu*>(getChildByTag(kMenuTag))) {
        // Keeps the buttons behind the confirmation from reacting; nothing in this class turns
        // them on again.
        menu->setTouchEnabled(false);
    }
    if (GameExit* confirm = GameExit::create()) scene->addChild(confirm, 0, GameExit::kTag);
}

void GameMenuLayer::keyBackClicked() {
    xx(nullptr);
}

// Handles a press on the face shown while music is on, so it switches off both music and effects.
void GameMenuLayer::musicon(stage::Ref*) {
    m_pMusicOn->setVisible(false);
    m_pMusicOff->setVisible(true);
    isMusic = false;
    isSound = false;
    SoundManager::sharedSoundManager()->StopMusic();
}

// The reverse of musicon: it restores both settings, then plays the click and restarts the menu
// music.
void GameMenuLayer::musicoff(stage::Ref*) {
    m_pMusicOn->setVisible(true);
    m_pMusicOff->setVisible(false);
    isMusic = true;
    isSound = true;
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    SoundManager::sharedSoundManager()->PlayMusic(sound_table[0], true);
}
