/*
 * Runs a small scene that exercises the engine: sprites that turn, move, scale and fade for ever,
 * and a button that answers taps. Launching sets up the stage, loads the sprite sheet, builds the
 * layer and the widget demo into one scene and starts it. A tap on the button swaps its frame, and
 * its release makes the star jump and change tint. Layer and touch handlers find the button and
 * the star again by tag.
 */
#include "engine_demo.h"

#include <cstdio>

#include "engine_demo_widgets.h"
#include "stage/action.h"
#include "stage/scene.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"

#ifndef DEMO_ASSETS_DIR
// Used when the build defines no directory. It has to be a string literal, because the sheet's
// file name is joined to it at compile time.
#define DEMO_ASSETS_DIR "app/demo_assets"
#endif

using namespace stage;

namespace {

constexpr int kButtonTag = 1;
constexpr int kStarTag = 2;

class DemoLayer : public Layer {
  public:
    static DemoLayer* create() {
        auto* layer = new DemoLayer();
        return finishCreate(layer, layer->init());
    }

    bool init() override {
        if (!Layer::init()) return false;
        addChild(ColorLayer::create(Color4{28, 36, 64, 255}), -1);
        addChild(ColorLayer::create(Color4{48, 70, 110, 255}, 800, 90), -1);

        // Turns.
        Sprite* star = Sprite::createWithSpriteFrameName("star.png");
        // A missing star frame makes init fail, and through create() the launch too.
        if (!star) return false;
        star->setPosition(140, 330);
        star->setScale(1.6f);
        star->runAction(RepeatForever::create(RotateBy::create(3.0f, 360)));
        addChild(star, 0, kStarTag);

        // Moves to and fro.
        Sprite* ball = Sprite::createWithSpriteFrameName("ball.png");
        ball->setPosition(120, 190);
        // The two moves cancel out, so the ball swings between x 120 and 540 without drifting
        // however often the sequence repeats.
        ball->runAction(RepeatForever::create(Sequence::create(
            {MoveBy::create(1.5f, Vec2(420, 0)), MoveBy::create(1.5f, Vec2(-420, 0))})));
        addChild(ball);

        // Scales (x and y apart).
        Sprite* box = Sprite::createWithSpriteFrameName("box.png");
        box->setPosition(400, 340);
        // ScaleTo goes to a fixed scale, so the first pass starts from the box's normal size and
        // later ones from 0.8 by 1.4.
        box->runAction(RepeatForever::create(Sequence::create(
            {ScaleTo::create(0.8f, 1.5f, 0.8f), ScaleTo::create(0.8f, 0.8f, 1.4f)})));
        addChild(box);

        // A frame stored turned in the sheet, shown upright, and its mirror image.
        Sprite* arrow = Sprite::createWithSpriteFrameName("arrow.png");
        arrow->setPosition(620, 380);
        addChild(arrow);
        Sprite* mirrored = Sprite::createWithSpriteFrameName("arrow.png");
        mirrored->setPosition(620, 320);
        mirrored->setFlipX(true);
        mirrored->runAction(RepeatForever::create(
            Sequence::create({FadeTo::create(1.0f, 60), FadeTo::create(1.0f, 255)})));
        addChild(mirrored);

        // Reacts to a tap: the button shows its pressed frame and the star jumps.
        Sprite* button = Sprite::createWithSpriteFrameName("button.png");
        button->setPosition(680, 45);
        addChild(button, 1, kButtonTag);
        return true;
    }

    void onEnter() override {
        Layer::onEnter();
        TouchDispatcher::instance().addTargetedDelegate(this, 0, true);
    }

    // The touch is converted to the layer's space because the button's bounding box is given in
    // it. A touch outside the button returns false and changes nothing.
    bool touchBegan(Touch* touch) override {
        Node* button = getChildByTag(kButtonTag);
        if (!button || !button->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch)))
            return false;
        static_cast<Sprite*>(button)->setSpriteFrame("button_pressed.png");
        return true;
    }

    void touchEnded(Touch*) override {
        // The release position is not looked at, so letting go away from the button still counts
        // as a tap.
        static_cast<Sprite*>(getChildByTag(kButtonTag))->setSpriteFrame("button.png");
        Node* star = getChildByTag(kStarTag);
        ++taps_;
        // Ends at 1.6, the scale set in init, so the star is back at its usual size before the
        // tint changes.
        star->runAction(Sequence::create(
            {ScaleTo::create(0.15f, 2.2f), ScaleTo::create(0.25f, 1.6f),
             CallFuncN::create([this](Node* n) {
                 const Color3 tints[] = {
                     {255, 255, 255}, {255, 140, 140}, {140, 255, 160}, {150, 170, 255}};
                 // taps_ is read when the callback runs, after the 0.4 seconds of scaling. The
                 // first tap gives index 1, the reddish tint, and the fourth gives 4 % 4 = 0,
                 // white again.
                 n->setColor(tints[taps_ % 4]);
             })}));
    }

  private:
    int taps_ = 0;
};

}  // namespace

bool EngineDemo::applicationDidFinishLaunching() {
    Stage& st = Stage::instance();
    st.setDesignResolution(800, 480);
    st.setFrameInterval(1.0 / 60.0);
    // The sheet has to be loaded before the layer is created, since init looks its sprites up by
    // frame name.
    if (!SpriteFrameCache::instance().addSpriteFramesWithFile(DEMO_ASSETS_DIR
                                                              "/demo_sheet.plist")) {
        std::fprintf(stderr, "engine demo: cannot load its sheet\n");
        return false;
    }
    Scene* scene = Scene::create();
    DemoLayer* layer = DemoLayer::create();
    if (!layer) return false;
    scene->addChild(layer);
    addWidgetDemo(scene);
    st.runWithScene(scene);
    return true;
}

void EngineDemo::applicationDidEnterBackground() {
    Stage::instance().stopLoop();
}

void EngineDemo::applicationWillEnterForeground() {
    Stage::instance().startLoop();
}
