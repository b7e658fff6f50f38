// The round a drag is measured on: idle, or its picture moved a few points every step.
#include "shared/dragged_round.h"

#include "game_harness.h"
#include "save/common.h"
#include "stage/stage.h"
#include "state/GameRandom.h"
#include "state/GameState.h"

namespace bench {

namespace {
constexpr int kSettleSteps = 240;  // the round's first notices have come and gone
constexpr float kFingerY = 240;    // the middle of the picture, between the HUD's bands
constexpr float kStartX = 600;
constexpr float kStep = 4;          // points a step, a steady drag
constexpr long kMovesEachWay = 90;  // 360 points, well within the picture's scroll
}  // namespace

bool DraggedRound::start(GameHarness& game, int chapter, int round, long seed) {
    m_game = &game;
    xinshou = false;  // a player past the first round's tutorial
    seedGameRandom(seed);
    game.startRound(chapter, round);
    m_clock = common::m_iGameTime;
    for (int i = 0; i < kSettleSteps; ++i) {
        prepareIdleStep();
        game.step();
    }
    return game_state == 1;
}

void DraggedRound::prepareIdleStep() {
    common::m_iGameTime = m_clock;
    m_game->clearSounds();
    if (!m_down) return;
    stage::Stage::instance().queueTouchUp({m_x, kFingerY});
    m_down = false;
}

void DraggedRound::prepareDragStep() {
    common::m_iGameTime = m_clock;
    m_game->clearSounds();
    stage::Stage& st = stage::Stage::instance();
    if (!m_down) {
        m_x = kStartX;
        m_moves = 0;
        st.queueTouchDown({m_x, kFingerY});
        m_down = true;
        return;
    }
    // Leftwards first (the round starts at the picture's left end), then back.
    m_x += (m_moves / kMovesEachWay) % 2 == 0 ? -kStep : kStep;
    ++m_moves;
    st.queueTouchMove({m_x, kFingerY});
}

}  // namespace bench
