/*
 * Removes an earlier result screen by tag, sets the round's globals before creating the new one,
 * then steps the game and looks for the overlay.
 */
#include "shared/unlock_result.h"

#include "game_harness.h"
#include "screens/GameOver.h"
#include "state/GameState.h"

namespace bench {

GameOver* showUnlockResult(GameHarness& game, bool fireworks) {
    game.scene()->removeChildByTag(GameOver::kTag, true);
    RoundId = 1;
    roundxiao = 15;
    game_tsgk = false;
    gameOverStarNum = 3;
    gkxiao = false;
    game_state = 3;
    GameOver* result = GameOver::create();
    game.scene()->addChild(result, 0, GameOver::kTag);
    game.step(kFramesUntilUnlockMessage);
    stage::Node* overlay = result->getChildByTag(GameOver::kUnlockOverlayTag);
    // The new result stays in the scene even on null; the next call removes it.
    if (!overlay) return nullptr;
    if (!fireworks) overlay->setTag(GameOver::kUnlockOverlayTag + 1000);
    return result;
}

}  // namespace bench
