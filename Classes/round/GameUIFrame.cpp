// The HUD's frame: it runs the round. Targets and their completion, the tutorial's
// pulse, announcements, the last-ten-seconds warning, the clock, the time bar, the prop
// cool-downs and the gold; victory and time-over end the round.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "content/PropTable.h"
#include "content/SoundManager.h"
#include "round/GameEffect.h"
#include "round/GameTiShi.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "screens/GameOver.h"
#include "stage/atlas_label.h"
#include "stage/label.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace {

constexpr int kWarningFrames = 599;  // the last ten seconds begin below 600 frames
constexpr int kTickEvery = 61;
constexpr int kClockReportEvery = 60;

stage::Scene* runningScene() {
    return stage::Stage::instance().getRunningScene();
}

// Runs every frame for every number the HUD shows: a number that did not change leaves
// its label alone.
void setNumber(stage::Node* parent, int tag, int value) {
    if (auto* label = dynamic_cast<stage::AtlasLabel*>(parent->getChildByTag(tag))) {
        char text[16];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        const std::string_view shown(text, size_t(end - text));
        if (label->getString() != shown) label->setString(std::string(shown));
    }
}

// The next round opens, the stars are kept (never fewer), a last round opens the next
// chapter.
void recordProgress() {
    if (RoundId < 1 || RoundId > 3 || roundxiao < 1 || roundxiao > 15) return;
    if (RoundMax[RoundId - 1] < roundxiao + 1) RoundMax[RoundId - 1] = roundxiao + 1;
    int& stars = roundstar[(RoundId - 1) * 15 + roundxiao - 1];
    if (stars < gameOverStarNum) stars = gameOverStarNum;
    if (roundxiao == 15 && RoundIDMax <= RoundId) RoundIDMax += 1;
}

void openResult() {
    // A round with a star is passed, as its result shows it.
    GameEvents::report("end %s %d", gameOverStarNum > 0 ? "win" : "lose", gameOverStarNum);
    if (GameOver* result = GameOver::create()) {
        runningScene()->addChild(result, 0, GameOver::kTag);
    }
}

}  // namespace

void GameUI::draw() {
    if (game_state != 1) return;
    if (++m_iRunningFrames % kClockReportEvery == 0) {
        GameEvents::report("clock %d", common::m_iGameTime);
    }

    if (updateTargets()) return;  // won: the result is open

    if (tutorialRunning()) {
        // The clock waits for the tutorial.
        if (xinId == 2) pulseMagnifier();
        return;
    }

    if (m_iNoticeDone == 0) {
        m_iNoticeDone = 1;
        completionReward();  // nothing on the round's first frame
        if (GameTiShi* notice = GameTiShi::create()) {
            runningScene()->addChild(notice, 0, GameTiShi::kTag);
        }
    }

    if (RoundId == 0) setNumber(this, kChallengeCountTag, m_iFindNum);
    updateWarning();
    updateClock();
    updateTimeBar();
    updateProps();
    setNumber(this, kGoldTag, m_lgold);
}

bool GameUI::updateTargets() {
    for (int s = 0; s < roundFindType; ++s) {
        const int count = common::m_vfind[s][1];
        if (count > 0) {
            setNumber(this, kTargetCountTagBase + s, count);
            if (m_pTargetName[s]) m_pTargetName[s]->setString(targetName(common::m_vfind[s][0]));
        } else if (count == 0 && RoundId > 0) {
            m_iFindNum += 1;  // targets completed
            if (m_iFindNum >= roundFindNum) {
                victory();
                return true;
            }
            if (XSFindNum < roundFindNum) {
                // A new target takes the slot; the completed one is rewarded when it is
                // announced.
                m_iNoticeDone = 0;
                m_iTiShiNum[s] = 1;
                setFindWuPin(s);
                XSFindNum += 1;
            } else {
                completionReward();
                common::m_vfind[s][1] = -1;
                removeSlotLabels(s);
            }
        } else if (count == 0) {
            // The challenge never runs out of targets.
            m_iNoticeDone = 0;
            m_iTiShiNum[s] = 1;
            setFindWuPin(s);
        }
    }
    return false;
}

void GameUI::pulseMagnifier() {
    if (m_iBlinkCount > 10) {
        if (stage::MenuItem* button = propButton(2)) button->setScale(m_bBlinkBig ? 1.2f : 1.0f);
        m_bBlinkBig = !m_bBlinkBig;
        m_iBlinkCount = 0;
    } else {
        m_iBlinkCount += 1;
    }
}

void GameUI::completionReward() {
    const int seconds = 2 + skillValue(3);
    if (!game_tsgk && seconds > 0 && m_iFindNum > 0) {
        common::m_iGameTime += 60 * seconds;
        if (static_cast<float>(common::m_iGameTime + 60 * seconds) > gameTimeMax) {
            gameTimeMax += static_cast<float>(60 * seconds);
        }
        GameEffect::show(GameEffect::kTimeGained, seconds, 0, 0);
    }
    const int gold = skillValue(9);
    if (gold > 0 && m_iFindNum > 0) {
        gainGold(gold);
        GameEffect::show(GameEffect::kGold, gold, 0, 0);
    }
}

void GameUI::victory() {
    completionReward();
    if (common::m_iGameTime > 1800) {
        gameOverStarNum = 3;
    } else if (common::m_iGameTime > 900) {
        gameOverStarNum = 2;
    } else {
        // The quota is met: the round is won, with a star, even when the clock ran out
        // on the same tap (a penalty or a lamp took the last seconds).
        gameOverStarNum = 1;
    }
    common::saveGame(common::SaveUrgency::AtOnce);
    game_state = 3;
    recordProgress();
    openResult();
}

void GameUI::timeOver() {
    if (m_pTimeOverTop) m_pTimeOverTop->setVisible(false);
    if (m_pTimeOverBottom) m_pTimeOverBottom->setVisible(false);
    game_state = 3;
    if (game_tsgk) {
        // A gold round is always passed; the coins tapped give the stars.
        gameOverStarNum = m_iFindNum >= 40 ? 3 : m_iFindNum >= 20 ? 2 : 1;
        recordProgress();
        common::saveGame(common::SaveUrgency::AtOnce);
    } else if (RoundId == 0) {
        gameOverStarNum = 1;
    }
    openResult();
}

void GameUI::updateWarning() {
    if (common::m_iGameTime > kWarningFrames) {
        m_iTickCount = 0;
        if (m_pTimeOverTop) m_pTimeOverTop->setVisible(false);
        if (m_pTimeOverBottom) m_pTimeOverBottom->setVisible(false);
        return;
    }
    if (m_iTickCount >= kTickEvery) m_iTickCount = 0;
    if (m_iTickCount == 0) SoundManager::sharedSoundManager()->PlayEffect(sound_table[14], false);
    m_iTickCount += 1;

    if (m_iBlinkWait > 0) {
        m_iBlinkWait -= 1;
    } else {
        const bool show = !(m_pTimeOverTop && m_pTimeOverTop->isVisible());
        if (m_pTimeOverTop) m_pTimeOverTop->setVisible(show);
        if (m_pTimeOverBottom) m_pTimeOverBottom->setVisible(show);
        m_iBlinkWait = 15;
    }
}

void GameUI::updateClock() {
    if (common::m_iGameTime > 0) {
        setNumber(this, kClockTag, common::m_iGameTime / 60);
        common::m_iGameTime -= 1;
    } else {
        timeOver();
    }
}

void GameUI::updateTimeBar() {
    if (!m_pTimeBar) return;
    const float x0 = stage::Stage::instance().getWinSize().width / 2;
    const float y = m_pTimeBar->getPositionY();
    const auto left = static_cast<float>(common::m_iGameTime);
    if (left >= gameTimeMax) {
        m_pTimeBar->setPosition(x0, y);
    } else {
        const float w = m_pTimeBar->getContentSize().width;
        m_pTimeBar->setPosition(x0 + w * (left - gameTimeMax) / gameTimeMax, y);
    }
}

void GameUI::updateProps() {
    const auto coolDown = static_cast<float>(PropTable::coolDownFrames());
    for (int i = 0; i < 4; ++i) {
        if (prop_time[i] > 0) {
            // The cover fills the button's lower part and shrinks downward. A cool-down
            // started before skill 7 was raised is longer than the new length: the cover
            // then stays whole until the rest fits.
            const float h = std::min(static_cast<float>(prop_time[i]) / coolDown * 44, 44.0f);
            if (m_pPropCover[i]) m_pPropCover[i]->setTextureRect(stage::Rect(0, 44 - h, 44, h));
            if (!game_tsgk) prop_time[i] -= 1;  // a gold round freezes the cool-downs
        } else if (stage::MenuItem* button = propButton(i); button && !button->isEnabled()) {
            button->setEnabled(true);
        }
        setNumber(this, kPropCountTagBase + i, prop_num[i]);
    }
}
