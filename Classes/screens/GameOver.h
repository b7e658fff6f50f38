#pragma once
// The round result (tag 3 of the play scene): stars or the challenge record, the gold reward
// counted up, the gold round's stamp, the chapter-unlock message, and again / next / shop / skills
// / close.
#include <cstdint>

#include "screens/Tags.h"
#include "stage/scene.h"
#include "widgets/ScreenParts.h"

class GameOver : public stage::Layer {
  public:
    static constexpr int kTag = tags::kBaseScreen;
    static constexpr int kGoldNumberTag = 10;
    static constexpr int kRewardNumberTag = 20;
    static constexpr int kColonTag = 30;
    static constexpr int kStarTagBase = 40;  // + star 0..2, the filled ones
    static constexpr int kMenuTag = 50;
    static constexpr int kUnlockOverlayTag = 60;
    // The next round's gold round counts as cooling this long after its result was shown.
    static constexpr int64_t kCoolingSeconds = 1199;

    static GameOver* create();
    ~GameOver() override;
    void draw() override;  // the count-up, the fireworks, the challenge score
    bool init() override;
    // The result's picture covers the whole screen: the frozen round under it is not drawn
    // while the result is on the stage (its frames still run), which keeps the software
    // renderer inside the frame budget. Leaving the stage shows the round again.
    void onEnter() override;
    void onExit() override;

    void CloseCallback(stage::Ref* sender);
    void againCallback(stage::Ref* sender);
    void gogoCallback(stage::Ref* sender);
    void Shop(stage::Ref* sender);
    void JiNeng(stage::Ref* sender);

    void soundCallBack(stage::Node* node);
    void overCallBack1(stage::Node* node);
    void overCallBack2(stage::Node* node);
    void overCallBack3(stage::Node* node);
    void OvertishiCallback(stage::Node* node);

    // The stamp of the round after the current one, or -1 when there is none (after the last
    // round of the last chapter) or it is no gold round.
    static int64_t nextRoundStamp();
    // The gold round after the current one was finished less than 20 minutes ago.
    static bool nextGoldRoundCooling(int64_t now);

    bool isLocked() const { return m_bLocked; }
    int rewardLeft() const { return m_iRewardLeft; }
    int goldShown() const { return m_iGoldShown; }
    int countStep() const { return m_iCountStep; }

  private:
    bool passed() const;
    int reward() const;
    void addChallengeLine();
    void addGoldLine(int reward);
    void addCoolingMessage();
    void addChapterPlate();
    void addStars();
    void starLanded(int star);
    void showUnlockMessage();
    void addFirework();
    void countUp();

    CoveredLayers m_covered;
    int m_iRewardLeft = 0;
    bool m_bLocked = false;
    int m_iGoldShown = 0;
    int m_iCountStep = 1;
};
