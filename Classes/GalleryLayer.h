#pragma once
// The picture (tag 1 of the play scene): four 580-point panels of tilted items, lamps
// and coins, 2320 points wide, dragged sideways; taps find items, cost seconds on wrong
// ones, collect lamps and coins, and run the first round's tutorial steps.
#include "stage/scene.h"

namespace stage {
class Sprite;
class Touch;
}  // namespace stage

class GalleryLayer : public stage::Layer {
  public:
    static constexpr int kTag = 1;
    static constexpr float kWidth = 2320;
    static constexpr float kPanelWidth = 580;
    static constexpr int kHintTag = 800;      // the magnifier hint's particles
    static constexpr int kGlowTagBase = 700;  // + item id: a lamp's glow
    static constexpr int kBookTagBase = 100;  // + n: the textbooks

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

  private:
    stage::Sprite* m_pErrorMark = nullptr;
    int m_iErrorFrames = 0;
    float m_fTouchStartX = 0;
    float m_fTouchLastX = 0;
    float m_fTouchCurX = 0;
    int m_iScrollStep = 0;
    bool m_bDragging = false;
};
