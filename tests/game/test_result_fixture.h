#pragma once
// What the round-result tests share: a round of the real play scene that has just ended, with
// the result laid over it as the HUD lays it, and ways to look at the result's pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game_harness.h"
#include "screens/GameOver.h"
#include "stage/atlas_label.h"
#include "stage/menu.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace result_test {

inline bool showsFrame(const stage::Node* node, const char* frameName) {
    if (auto* item = dynamic_cast<const stage::MenuItemSprite*>(node))
        node = item->getNormalImage();
    const auto* sprite = dynamic_cast<const stage::Sprite*>(node);
    stage::SpriteFrame* frame = stage::SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    return sprite && frame && sprite->getTexture() == frame->getTexture() &&
           sprite->getTextureRect() == frame->getRect();
}

class ResultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_listener =
            GameEvents::addListener([this](const std::string& line) { events.push_back(line); });
        game.step(2);
        xinshou = false;  // no tutorial in these rounds
    }
    void TearDown() override { GameEvents::removeListener(m_listener); }

    // Round `round` of chapter `chapter` (0: the challenge) has just ended with `stars` (0: lost)
    // and `found` counted: its play scene runs, the progress of a passed round is recorded and the
    // result is laid over it. `justBefore` runs right before the result is made.
    GameOver* finish(int chapter, int round, int stars, int found = 0,
                     const std::function<void()>& justBefore = {}) {
        game.startRound(chapter, round);
        gameOverStarNum = stars;
        m_iFindNum = found;
        game_state = 3;
        if (chapter > 0 && stars > 0) {
            int& open = RoundMax[chapter - 1];
            open = std::max(open, round + 1);
            int& best = roundstar[(chapter - 1) * 15 + round - 1];
            best = std::max(best, stars);
            if (round == 15 && RoundIDMax <= chapter) RoundIDMax += 1;
        }
        if (justBefore) justBefore();
        game.clearSounds();
        events.clear();
        goldBefore = m_lgold;
        GameOver* result = GameOver::create();
        game.scene()->addChild(result, 0, GameOver::kTag);
        return result;
    }
    GameOver* result() const { return game.find<GameOver>({GameOver::kTag}); }

    // The menu's buttons by picture, in menu order.
    std::vector<std::string> menuButtons(const GameOver* over) const {
        std::vector<std::string> out;
        const stage::Node* menu = over->getChildByTag(GameOver::kMenuTag);
        if (!menu) return out;
        for (const stage::Node* item : menu->getChildren()) {
            for (const char* frame :
                 {"ocxksd.png", "oxygd.png", "jinengd.png", "shopd.png", "fh.png"})
                if (showsFrame(item, frame)) out.push_back(frame);
        }
        return out;
    }
    stage::MenuItem* button(const GameOver* over, const char* frame) const {
        const stage::Node* menu = over->getChildByTag(GameOver::kMenuTag);
        if (!menu) return nullptr;
        for (stage::Node* item : menu->getChildren())
            if (showsFrame(item, frame)) return dynamic_cast<stage::MenuItem*>(item);
        return nullptr;
    }
    static std::string number(const GameOver* over, int tag) {
        auto* label = dynamic_cast<stage::AtlasLabel*>(over->getChildByTag(tag));
        return label ? label->getString() : "(none)";
    }
    static int particleSystems(const stage::Node* parent) {
        int n = 0;
        for (const stage::Node* child : parent->getChildren())
            n += dynamic_cast<const stage::ParticleSystem*>(child) != nullptr;
        return n;
    }
    int played(const std::string& what) const {
        const auto s = game.sounds();
        return int(std::count(s.begin(), s.end(), what));
    }
    bool reported(const std::string& line) const {
        return std::find(events.begin(), events.end(), line) != events.end();
    }

    GameHarness game;
    std::vector<std::string> events;
    int goldBefore = 0;

  private:
    int m_listener = 0;
};

}  // namespace result_test
