#pragma once
// What the pause, shop and skills tests share: a play scene to lay the pop-overs on, the event
// lines and saves they cause, and what the save file holds afterwards.
#include <string>
#include <vector>

#include "content/ZwoptexUtils.h"
#include "game_harness.h"
#include "save/common.h"
#include "screens/GameMenu.h"
#include "stage/atlas_label.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace popover_test {

// An empty scene with the play sheets loaded, standing in for a round's scene when the test is
// about a pop-over alone.
inline void runEmptyPlayScene(GameHarness& game) {
    ZwoptexUtils::getInstance()->initZwoptxUtilsGamePlay();
    stage::Stage::instance().replaceScene(stage::Scene::create());
    game.step();
}

// Starts round 2 of chapter 1 with the tutorial done and lets it run a few frames.
inline void startRound(GameHarness& game) {
    xinshou = false;
    game.startRound(1, 2);
    game.step(10);
}

// Lets the running round's clock run out and waits until its result (tag 3) is up.
inline void loseRound(GameHarness& game) {
    common::m_iGameTime = 1;
    for (int i = 0; i < 10 && game_state != 3; ++i) game.step();
    game.step(60);
}

// The event lines reported and the saves asked for while it lives.
class Recorder {
  public:
    Recorder() {
        m_id = GameEvents::addListener([this](const std::string& line) { events.push_back(line); });
        common::saveRequestListener = [this](common::SaveUrgency) { ++saves; };
    }
    ~Recorder() {
        GameEvents::removeListener(m_id);
        common::saveRequestListener = nullptr;
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::vector<std::string> events;
    int saves = 0;

  private:
    int m_id = 0;
};

// What the save file holds, read without disturbing the game's variables.
struct Saved {
    int gold = 0;
    int props[5] = {};
    int skills[11] = {};
};

inline Saved readSave() {
    const int gold = m_lgold;
    int props[5], skills[11];
    std::copy(prop_num, prop_num + 5, props);
    std::copy(jn_level, jn_level + 11, skills);
    common::loadGameData(GameMenu::kSaveFile);
    Saved saved;
    saved.gold = m_lgold;
    std::copy(prop_num, prop_num + 5, saved.props);
    std::copy(jn_level, jn_level + 11, saved.skills);
    m_lgold = gold;
    std::copy(props, props + 5, prop_num);
    std::copy(skills, skills + 11, jn_level);
    return saved;
}

inline std::string numberText(const stage::Node* node) {
    auto* label = dynamic_cast<const stage::AtlasLabel*>(node);
    return label ? label->getString() : "(no number)";
}

}  // namespace popover_test
