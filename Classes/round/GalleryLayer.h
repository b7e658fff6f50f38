#pragma once
// The picture (tag 1 of the play scene): four 580-point panels of tilted items, lamps
// and coins, 2320 points wide, dragged sideways; taps find items, cost seconds on wrong
// ones, collect lamps and coins, and run the first round's tutorial steps.
#include "round/PictureDrag.h"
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
    // A tap where no picture is solid finds the nearest item it would find or collect
    // within this many points of its solid pixels.
    static constexpr float kFingertipReach = 10;

    // The picture's left end: its x runs from here (the screen's width less the
    // picture's) to 0.
    static float leftEnd();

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

    // For tests and the automation: the error mark, its frame count, the drag.
    stage::Sprite* errorMark() const { return m_pErrorMark; }
    int errorFrames() const { return m_iErrorFrames; }
    // A touch has begun that may drag the picture (until a collection ends).
    bool isDragging() const { return m_drag.follows(); }
    bool isGliding() const { return m_drag.isGliding(); }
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
    // Moves the picture by dx, clamped to its ends; its x stays a whole point and the
    // fraction is kept for the next move. True when it stopped at an end.
    bool scrollBy(float dx);
    // The frame's move of the picture: the finger's or the glide's.
    void scrollFrame();
    // The picture has come to rest after a touch: the log hears where.
    void pictureAtRest();

    // Taps (GalleryLayerTap.cpp).
    void resolveTap(stage::Vec2 p);
    // A tap where no picture is solid: the nearest item within the fingertip's reach
    // (by the pictures' solid pixels that show) that it would find or collect; -1 for none.
    int reachedItemIndex(stage::Vec2 p) const;
    // A coin, a lamp, or outside a gold round an item that answers an open target.
    static bool takesReachedTap(const WuPinObject& item);
    // A tap at screen point `screen`: the tutorial's steps or the tap's owner.
    void answerTap(stage::Vec2 screen);
    static bool isUnder(const WuPinObject& item, stage::Vec2 p);
    // Lowers every open slot the item's kind answers, among the round's first `slots`
    // (all of them for a tap; the tutorial's find counts for the slot it pointed at);
    // true when it answered one. The item then leaves the picture's per-category counts.
    static bool lowerTargets(const WuPinObject& item, int slots = 3);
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
    PictureDrag m_drag;
    // The fraction of a point the picture is to move beyond its whole-point x.
    float m_fScrollRemainder = 0;
    // Where the picture was last put by the drag: elsewhere now, something else (the
    // tutorial, the magnifier) placed it, and a glide gives way.
    float m_fPlacedX = 0;
    // The picture moved during the current touch: whatever the finger did, no tap.
    bool m_bPictureMoved = false;
    // The current touch stopped a glide: it is no tap either.
    bool m_bStoppedGlide = false;
    // A touch ended with the picture gliding: where it comes to rest is yet to be logged.
    bool m_bRestDue = false;
    // A tap made while an item was being collected, answered when the collection ends
    // (screen point; a later tap replaces it).
    bool m_bTapKept = false;
    stage::Vec2 m_keptTap;
};
