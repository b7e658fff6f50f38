#pragma once
// The play scene's first layer (tag 0): runs the round setup (slots, quota, items per
// target, clock, gold round) and carries the background. GamePlay::scene() builds the
// whole play scene: this layer, the picture (tag 1) and the HUD (tag 2), in that order.
#include "screens/Tags.h"
#include "stage/scene.h"

class GamePlay : public stage::Layer {
  public:
    static constexpr int kTag = tags::kRoundSetup;
    static constexpr const char* kSceneName = "play";

    static stage::Scene* scene();
    static GamePlay* create();
    ~GamePlay() override;
    bool init() override;
    // Drops the pictures nobody shows any more: the scene before has gone by now (while
    // it leaves, its own sprites still hold its pictures).
    void onEnter() override;
    void onExit() override;
    void GamePlayInit();

    // Play again, next round, restart: removes every child of the running scene and adds
    // a new setup layer, picture and HUD (tags 0, 1, 2), which deal the round anew.
    static void rebuildRoundInRunningScene();
    // Sets RoundId / roundxiao and replaces the running scene with a new play scene (the
    // chapter and round selects, --round, tests). chapter 0 is the challenge mode.
    static void startRound(int chapter, int round);
};
