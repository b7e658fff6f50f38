#pragma once
// A round whose picture is dealt from a small data set of the test's own (under
// tests/data/items/): the real setup layer and picture, and the real HUD when asked for.
// The test then knows every kind and slot, and sets targets in common::m_vfind itself.
//
// The fixture's master table: kind 0 (slot type 0, category 0), kind 1 (type 1,
// category 1), kind 2 (type 2, categories 0 and 1), kind 3 (type 4, category 2: its
// slots may turn into lamps or coins), kind 4 (type 3, category 3 listed twice). Slot
// type 5 has no kinds. Panel 0's layout holds one slot of types 0, 1, 2, 3, 4, 5 in
// this order; items 900 (kind 0) and 901 (kind 1) overlap. Panel 3's layout holds one
// slot of type 6 (kind 5, category 5) and then two fields of an unfinished slot. The
// other panels are empty.
#include <string>
#include <vector>

#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "stage/geometry.h"

class WuPinObject;

class PictureRound {
  public:
    explicit PictureRound(GameHarness& game);
    ~PictureRound();

    // Builds round R of chapter C on the fixture's data (and the HUD when `withHud`),
    // with the generator seeded first; the scene runs from the next step, which is done.
    void build(int chapter, int round, bool withHud = false, long seed = 1);

    GalleryLayer* picture() const;
    stage::Node* hud() const;
    WuPinObject* item(int id) const;
    // Where an item's centre, or a picture point, is on the screen.
    stage::Vec2 onScreen(int id) const;
    stage::Vec2 toScreen(stage::Vec2 picturePoint) const;
    // A point inside both items' boxes, on the screen.
    stage::Vec2 overlapOf(int id1, int id2) const;
    // A point of the item where it takes a tap (its centre when it shows there), on the
    // screen; tapItem taps it.
    stage::Vec2 visibleOnScreen(int id) const;
    void tapItem(int id);

    // The target slots, in slot order, as (category, count); the slots not given are
    // emptied (count -1).
    static void setTargets(const std::vector<std::vector<int>>& slots);

    const std::vector<std::string>& events() const { return m_events; }
    std::vector<std::string> eventsStarting(const std::string& prefix) const;
    void clearEvents() { m_events.clear(); }
    int saves() const { return m_saves; }

  private:
    GameHarness& m_game;
    int m_listener = -1;
    std::vector<std::string> m_events;
    int m_saves = 0;
};
