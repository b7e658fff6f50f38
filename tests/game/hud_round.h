#pragma once
// A round whose picture the test makes: the real setup layer and HUD, and under them a
// plain 2320-point layer (tag 1) standing in for the picture, with the item counts,
// category names, kinds and items the test gives. So the HUD's rules can be checked on
// a small data set of the test's own, whatever the real picture deals.
#include <functional>
#include <string>
#include <vector>

#include "game_harness.h"
#include "stage/atlas_label.h"
#include "stage/menu.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class GameUI;

class HudRound {
  public:
    struct Item {
        int kind;
        float x, y;  // centre in picture points
    };
    struct Picture {
        std::vector<int> typeNum = std::vector<int>(86, 0);  // items per category
        std::vector<std::vector<int>> kinds;                 // categories per item kind
        std::vector<Item> items;                             // ids 900, 901, ...
    };

    explicit HudRound(GameHarness& game) : m_game(game) {}
    ~HudRound();

    // Builds round R of chapter C over the picture; the scene runs from the next step
    // (the HUD's first frame). `beforeHud` runs once the setup is done.
    void build(int chapter, int round, const Picture& picture,
               const std::function<void()>& beforeHud = {});

    GameUI* hud() const;
    stage::Node* picture() const;
    stage::MenuItem* propButton(int prop) const;
    stage::Sprite* propCover(int prop) const;  // the sprite at the cover's place
    std::string number(int tag) const;         // text of a HUD number label
    void pressProp(int prop);                  // a tap on the button, through the input
    int saves() const { return m_saves; }
    const std::vector<std::string>& events() const { return m_events; }
    std::vector<std::string> eventsStarting(const std::string& prefix) const;
    void clearEvents() { m_events.clear(); }

    // Category names "类别0" .. "类别85".
    static std::vector<std::string> names();

  private:
    void releaseItems();
    GameHarness& m_game;
    int m_listener = -1;
    std::vector<std::string> m_events;
    int m_saves = 0;
};
