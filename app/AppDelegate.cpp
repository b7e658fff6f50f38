#include "AppDelegate.h"

#include "round/GamePlay.h"
#include "save/common.h"
#include "screens/BrokenAsset.h"
#include "screens/GameMenu.h"
#include "set_clock_stepper.h"
#include "stage/audio.h"
#include "stage/stage.h"
#include "state/GameRandom.h"
#include "widgets/ScreenShape.h"

AppDelegate::AppDelegate(std::optional<long> seed) : m_seed(seed) {}

AppDelegate::~AppDelegate() {
    if (m_clockHook >= 0) stage::Stage::instance().removeStepHook(m_clockHook);
    stage::Audio::instance().shutdown();
    common::endSaveRun();  // the next copy of the game may save in this folder
}

bool AppDelegate::applicationDidFinishLaunching() {
    // From the first file loaded: a broken one ends the launch with one message.
    BrokenAsset::watch();
    stage::Stage& stage = stage::Stage::instance();
    // 480 points high; as wide as the screen's shape from 5:3 (800) to 20:9 (1067).
    stage.setDesignResolution(kDesignMinWidth, kDesignHeight, kDesignMaxWidth);
    stage.setFrameInterval(1.0 / 60);
    if (m_seed) {
        seedGameRandom(*m_seed);
    } else {
        seedGameRandomFromClock();
    }
    // A clock set from outside (tests, --now) moves exactly 1/60 s per step.
    if (m_clockHook < 0) m_clockHook = stage.addStepHook(SetClockStepper());
    // Before the menu scene loads the save: a second copy of the game on this folder
    // must not write it.
    common::beginSaveRun(GameMenu::kSaveFile);
    stage.runWithScene(GameMenu::scene());
    if (m_startRound && !BrokenAsset::found())
        GamePlay::startRound(m_startRound->first, m_startRound->second);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    stage::Stage::instance().stopLoop();
    stage::Audio::instance().pauseMusic();
    // A phone may end an application in the background without a word.
    common::flushSaves();
}

void AppDelegate::applicationWillTerminate() {
    common::flushSaves();  // while the log still counts this run's steps
}

void AppDelegate::applicationWillEnterForeground() {
    stage::Stage::instance().startLoop();
    stage::Audio::instance().resumeMusic();
}
