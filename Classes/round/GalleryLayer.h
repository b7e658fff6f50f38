#pragma once
// The picture (tag 1 of the play scene): four 580-point panels of tilted items, lamps
// and coins, 2320 points wide, dragged sideways; taps find items, cost seconds on wrong
// ones, collect lamps and coins, and run the first round's tutorial steps.
#include "screens/Tags.h"
#include "stage/geometry.h"
#include "stage/scene.h"

namespace stage {
class Sprite;
class Touch;
}  // namespace stage

class WuPinObject;

// What a collected magic lamp gives, from its roll a = (int)(100 r) and the value of
// skill 8 (each point moves one percent from the textbook to the gold).
enum class LampOutcome { kTextbook, kGold, kTimeGained, kTimeLost };
LampOutcome lampOutcome(int roll, int skill8);
const char* lampOutcomeName(LampOutcome outcome);  // "book", "gold", "time+", "time-"

class GalleryLayer : public stage::Layer {
  public:
    static constexpr int kTag = tags::kPicture;
    static constexpr float kWidth = 2320;
    static constexpr float kPanelWidth = 580;
    static constexpr int kPanelCount = 4;
    static constexpr int kHintTag = tags::kMagnifierHint;
    static constexpr int kGlowTagBase = 700;  // + item id: a lamp's glow
    static constexpr int kBookTagBase = 100;  // + n: the textbooks
    static constexpr int kItemZ = 1;          // every item, placed or replacing another
    static constexpr int kTapReach = 10;      // a touch ending this far from its start drags

    static GalleryLayer* create();
    ~GalleryLayer() override;
    void onEnter() override;
    void onExit() override;
    void draw() override;
    bool touchBegan(stage::Touch* touch) override;
    void touchMoved(stage::Touch* touch) override;
    void touchEnded(stage::Touch* touch) override;

    virtual bool init() override;
    virtual void getTxtToVector(const char* name);
    virtual void getTxtToWuPinInfo();
    virtual void getTxtToZongBiao();
    virtual void addWuPinSprite();
    virtual void setWuPinFindRota();
    virtual void callBack(stage::Node* node);
    virtual void keBenCallBack(stage::Node* node);

    // For tests and the automation: the error mark, its frame count, the scroll step.
    stage::Sprite* errorMark() const { return m_pErrorMark; }
    int errorFrames() const { return m_iErrorFrames; }
    int scrollStep() const { return m_iScrollStep; }
    bool isDragging() const { return m_bDragging; }
    // The item that takes a tap at `p` (picture coordinates): the topmost item in drawing
    // order whose picture is solid there. Its index in common::m_vWuPin, -1 for none.
    int itemIndexAt(stage::Vec2 p) const;
    // A point (picture coordinates) where the item at `index` takes a tap: its centre
    // when it shows there, else the nearest such point; false when nothing of it shows.
    bool tapPointOf(int index, stage::Vec2& out) const;

  private:
    // Building (GalleryLayer.cpp).
    void fillPanel(int panel, int& nextId);
    int chooseLayoutFile() const;
    // Draws a kind for a slot of type t: one of the type's kinds, and for type 4, when
    // lamps or coins may come, the roll that turns it into one. -1 when the type has no
    // kinds (nothing is drawn then). A replacement names the kind it replaces (-1 for
    // none), which it never is while the type has another kind: a find visibly goes.
    int drawKind(int slotType, bool specialsMayCome, int replacedKind = -1) const;
    static int drawTilt();
    static stage::Sprite* itemSprite(int kind);
    void addLampGlow(const WuPinObject& item);
    // Clamps to the picture's ends and moves the picture there.
    void scrollTo(float x);

    // Taps (GalleryLayerTap.cpp).
    void resolveTap(stage::Vec2 p);
    // A tap at screen point `screen`: the tutorial's steps or the tap's owner.
    void answerTap(stage::Vec2 screen);
    static bool isUnder(const WuPinObject& item, stage::Vec2 p);
    // Lowers every open slot the item's kind answers; true when it answered one.
    static bool lowerTargets(const WuPinObject& item);
    void startCollect(int index);
    void collectLamp(int index);
    void collectCoin(int index);
    void wrongTap(const WuPinObject& item, int seconds);
    void findItem(int index);
    void removeHint();
    stage::Vec2 itemTop(const WuPinObject& item) const;
    static void timeBonus(int seconds);
    void lampReward(const WuPinObject& lamp);
    void dropTextbook();
    void replaceItem(WuPinObject& item);

    // The tutorial's two steps in the picture (GalleryLayerTutorial.cpp).
    void tutorialTap(stage::Vec2 p);
    void pointAtFirstTarget();
    void findHintedItem(stage::Vec2 p);
    // `keepClear`: where the find's floating seconds show, which the bubble must not hide.
    static void addMagnifierOverlay(stage::Node* hud, const stage::Rect& keepClear = {});

    stage::Sprite* m_pErrorMark = nullptr;
    int m_iErrorFrames = 0;
    float m_fTouchStartX = 0;
    float m_fTouchLastX = 0;
    float m_fTouchCurX = 0;
    int m_iScrollStep = 0;
    bool m_bDragging = false;
    // The picture moved during the current touch: whatever the finger did, no tap.
    bool m_bPictureMoved = false;
    // A tap made while an item was being collected, answered when the collection ends
    // (screen point; a later tap replaces it).
    bool m_bTapKept = false;
    stage::Vec2 m_keptTap;
};
