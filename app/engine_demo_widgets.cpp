/*
 * Builds the widget layer that addWidgetDemo() lays over a scene, and the second scene its menu
 * fades to. Sprites for buttons and the disc are painted pixel by pixel in memory, while digits,
 * particles and sound come from the asset folder. WidgetDemoLayer::init() creates the nodes once
 * and keeps pointers to those that change; after that draw() advances the counter and the
 * progress, and the tap handlers update the status line. The second scene keeps no such layer: its
 * button builds the next copy of itself when tapped.
 */
#include "engine_demo_widgets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "stage/stage_all.h"

#ifndef DEMO_ASSETS_DIR
// Used when the build defines no folder; being relative, it is found from the working directory.
#define DEMO_ASSETS_DIR "app/demo_assets"
#endif

using namespace stage;

namespace {

// Must stay above kClick, which is built from it: constants in one file are initialised from top
// to bottom.
const std::string kDir = std::string(DEMO_ASSETS_DIR) + "/widgets/";
const std::string kFont = "微软雅黑";
const std::string kClick = kDir + "beep.ogg";

// A rounded rectangle with a soft vertical gradient, as a sprite.
Sprite* panel(int w, int h, Color3 top, Color3 bottom, int radius = 8) {
    // The corner clamps below need a width and height of at least twice the radius, since
    // std::clamp requires its lower bound not to exceed the upper.
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // The divisor makes the last row exactly the bottom colour; max() avoids dividing by zero
        // for a panel one row high.
        const float t = float(y) / float(std::max(1, h - 1));
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded corner decides the edge's coverage.
            const float cx = std::clamp(float(x) + 0.5f, float(radius), float(w - radius));
            const float cy = std::clamp(float(y) + 0.5f, float(radius), float(h - radius));
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            // With radius 8, the corner pixel's centre is about 10.6 from the arc's centre, so its
            // coverage is 0. A pixel midway along the left edge is 7.5 away and gets 1, so
            // straight edges stay opaque.
            const float cover = std::clamp(float(radius) - d + 0.5f, 0.0f, 1.0f);
            uint8_t* p = px.data() + (size_t(y) * w + x) * 4;
            p[0] = uint8_t(top.r + (bottom.r - top.r) * t);
            p[1] = uint8_t(top.g + (bottom.g - top.g) * t);
            p[2] = uint8_t(top.b + (bottom.b - top.b) * t);
            p[3] = uint8_t(255 * cover);
        }
    }
    return Sprite::createWithTexture(Texture::createFromRGBA(px.data(), w, h, "demo panel"));
}

// A golden disc for the radial progress.
Sprite* disc(int size) {
    std::vector<uint8_t> px(size_t(size) * size * 4);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            uint8_t* p = px.data() + (size_t(y) * size + x) * 4;
            // Darkens from full colour in the middle to 65 % at the rim. Even in the square's
            // corners, where d is about 1.41 r, the factor stays near 0.5 and the bytes cannot go
            // negative.
            const float shade = 1.0f - 0.35f * d / r;
            p[0] = uint8_t(255 * shade);
            p[1] = uint8_t(200 * shade);
            p[2] = uint8_t(60 * shade);
            p[3] = uint8_t(255 * std::clamp(r - d, 0.0f, 1.0f));
        }
    return Sprite::createWithTexture(Texture::createFromRGBA(px.data(), size, size, "demo disc"));
}

Label* text(const std::string& s, float size, Color3 color = {255, 255, 255}) {
    Label* label = Label::create(s, kFont, size);
    label->setColor(color);
    return label;
}

// A button like the game's: the pressed picture is the same panel enlarged by 10 % and
// moved back by 5 % so that it stays centred; a caption on top.
MenuItemSprite* button(const std::string& caption, int w, int h, Color3 top, Color3 bottom,
                       MenuItem::Handler handler, float textSize = 20) {
    Sprite* pressed = panel(w, h, {255, 240, 200}, bottom);
    pressed->setScale(1.1f);
    pressed->setPosition(Vec2(-0.05f * w, -0.05f * h));
    MenuItemSprite* item =
        MenuItemSprite::create(panel(w, h, top, bottom), pressed,
                               panel(w, h, {120, 120, 120}, {80, 80, 80}), std::move(handler));
    Label* label = text(caption, textSize, {40, 24, 8});
    label->setPosition(Vec2(w / 2.0f, h / 2.0f));
    // The caption belongs to the item, not to one of its pictures, so one label serves all three
    // states.
    item->addChild(label, 1);
    return item;
}

// Declared early because the layer's button handler calls it before its definition.
Scene* makeSecondScene();

class WidgetDemoLayer : public Layer, public ScrollViewDelegate {
  public:
    static WidgetDemoLayer* create() { return createObject<WidgetDemoLayer>(); }

    bool init() override {
        if (!Layer::init()) return false;
        // Loaded ahead so that the first tap does not have to wait for the file.
        Audio::instance().preloadEffect(kClick);

        Label* title = text("火眼金睛 · 引擎控件演示", 22, {255, 230, 160});
        title->setAnchorPoint(Vec2(0, 0.5f));
        title->setPosition(Vec2(20, 456));
        addChild(title);

        // Steps counted with the digit atlas; the colon is the glyph after "9".
        Label* stepsCaption = text("步数", 18, {200, 210, 255});
        // The caption ends at x = 600 and the digits start at 606, so a growing number extends to
        // the right and the gap stays the same.
        stepsCaption->setAnchorPoint(Vec2(1, 0.5f));
        stepsCaption->setPosition(Vec2(600, 456));
        addChild(stepsCaption);
        steps_ = AtlasLabel::create(":0", kDir + "digits.png", 12, 16, '0');
        steps_->setAnchorPoint(Vec2(0, 0.5f));
        steps_->setPosition(Vec2(606, 456));
        steps_->setScale(1.4f);
        addChild(steps_);

        // A radial progress that fills and empties, circled by radius-mode particles.
        progress_ = RadialProgress::create(disc(72));
        progress_->setPosition(Vec2(272, 330));
        addChild(progress_, 1);
        // Particles are decoration: if the system cannot be created, the layer still comes up
        // without it.
        if (ParticleSystem* ring = ParticleSystem::create(kDir + "ring.plist")) {
            ring->setPosition(Vec2(272, 330));
            addChild(ring, 0);
        }
        percentLabel_ = text("0%", 16, {255, 255, 255});
        percentLabel_->setPosition(Vec2(272, 268));
        addChild(percentLabel_, 2);

        // An endless fountain.
        if (ParticleSystem* fountain = ParticleSystem::create(kDir + "fountain.plist")) {
            fountain->setPosition(Vec2(540, 96));
            addChild(fountain, 0);
        }

        // The bottom bar's menu: a rippling sound button and the way to the second scene.
        MenuItemSprite* sound = button("播放音效", 150, 50, {255, 214, 102}, {240, 150, 40},
                                       [this](Ref*) { onSound(); });
        sound->setPosition(Vec2(100, 45));
        sound->runAction(RepeatForever::create(Ripple::create(4.0f, 10, 8, 1, 2)));
        MenuItemSprite* next =
            button("下一场景 ›", 150, 50, {160, 220, 255}, {70, 140, 230}, [](Ref*) {
                Audio::instance().playEffect(kClick);
                // The scene is built at the tap, not in init(), so its visit count rises only when
                // it is really opened.
                Stage::instance().replaceScene(FadeTransition::create(1.2f, makeSecondScene()));
            });
        next->setPosition(Vec2(270, 45));
        addChild(Menu::create({sound, next}), 3);

        status_ = text("点一下按钮或列表", 18, {230, 235, 255});
        status_->setAnchorPoint(Vec2(0, 0.5f));
        status_->setPosition(Vec2(362, 45));
        addChild(status_, 3);

        buildList();
        return true;
    }

    // A list of rounds in a clipped, vertically scrolling view on the right.
    void buildList() {
        const int rows = 10, rowH = 42;
        const Size view(104, 300);
        Layer* container = Layer::create();
        container->setContentSize(Size(view.width, rows * rowH));
        Menu* menu = Menu::create();
        for (int r = 0; r < rows; ++r) {
            const int round = r + 1;
            // The round is captured by value because the handler runs long after the loop has
            // ended.
            MenuItemSprite* row = button(
                "第" + std::to_string(round) + "关", 96, 36, {250, 250, 255}, {190, 200, 230},
                [this, round](Ref*) { onRound(round); }, 17);
            // Positions grow upwards, so rows are placed from the top of the 420-high container:
            // round 1 is centred at 399 and round 10 at 21.
            row->setPosition(Vec2(view.width / 2, rows * rowH - rowH / 2.0f - r * rowH));
            menu->addItem(row, 0, 100 + round);
        }
        container->addChild(menu);
        // Eight larger than the view and placed 4 further left and down, which leaves an even
        // border of 4 around the list.
        ColorLayer* frame = ColorLayer::create({20, 26, 48, 255}, view.width + 8, view.height + 8);
        frame->setPosition(Vec2(684, 106));
        addChild(frame, 0);
        ScrollView* list = ScrollView::create(view, container);
        list->setScrollContentSize(container->getContentSize());
        list->setPosition(Vec2(688, 110));
        list->setDelegate(this);
        // Starts at round 1: an offset of 300 - 420 = -120 lines the container's top up with the
        // view's top. At offset 0 the last rounds would show first.
        list->setContentOffsetInDuration(Vec2(0, view.height - rows * rowH), 0.0001f);
        addChild(list, 1);
    }

    // Progress is counted in calls, not in elapsed time, so the 2 s below hold at 60 frames per
    // second.
    void draw() override {
        ++frames_;
        steps_->setString(std::string(":").append(std::to_string(frames_)));
        // Fills in 2 s, then empties backwards.
        const int phase = frames_ % 240;
        // Phases 30 and 210 both give about 25, once on the way up and once on the way down.
        const float percent = phase < 120 ? phase / 1.2f : (240 - phase) / 1.2f;
        progress_->setPercentage(percent);
        // The direction changes when the disc is full or empty, where the switch does not show as
        // a jump.
        progress_->setReverseDirection(phase >= 120);
        percentLabel_->setString(std::to_string(int(percent)) + "%");
    }

    void scrollViewDidScroll(ScrollView*) override {}
    void scrollViewDidZoom(ScrollView*) override {}

  private:
    void onSound() {
        Audio::instance().playEffect(kClick);
        ++taps_;
        status_->setString("音效已播放 " + std::to_string(taps_) + " 次");
        if (ParticleSystem* burst = ParticleSystem::create(kDir + "burst.plist")) {
            // At the top edge of the sound button, and added above the menu's order of 3 so that
            // the sparks cover it.
            burst->setPosition(Vec2(100, 70));
            addChild(burst, 4);
        }
    }
    void onRound(int round) {
        Audio::instance().playEffect(kClick);
        status_->setString("选择了第" + std::to_string(round) + "关");
    }

    // Set in init() and also held as children; draw() uses the first three without a check, so it
    // relies on init() having succeeded.
    AtlasLabel* steps_ = nullptr;
    RadialProgress* progress_ = nullptr;
    Label* percentLabel_ = nullptr;
    Label* status_ = nullptr;
    int frames_ = 0, taps_ = 0;
};

// The scene the fade leads to: a greeting, and a button that fades to another one.
Scene* makeSecondScene() {
    // Static because each visit builds a new scene; the count lasts as long as the process.
    static int visits = 0;
    ++visits;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    layer->addChild(ColorLayer::create({60, 24, 40, 255}));
    Label* hello = text("第二个场景", 44, {255, 220, 150});
    hello->setPosition(Vec2(400, 300));
    layer->addChild(hello);
    Label* count = text("淡入淡出 " + std::to_string(visits) + " 次", 22);
    count->setPosition(Vec2(400, 240));
    layer->addChild(count);
    // The call to makeSecondScene() sits inside the handler, so it runs once per tap and does not
    // recurse while the scene is being built.
    MenuItemSprite* again = button("再淡一次", 160, 52, {255, 214, 102}, {240, 150, 40}, [](Ref*) {
        Audio::instance().playEffect(kClick);
        Stage::instance().replaceScene(FadeTransition::create(1.2f, makeSecondScene()));
    });
    again->setPosition(Vec2(400, 140));
    layer->addChild(Menu::create({again}));
    if (ParticleSystem* fountain = ParticleSystem::create(kDir + "fountain.plist")) {
        fountain->setPosition(Vec2(400, 40));
        layer->addChild(fountain);
    }
    scene->addChild(layer);
    return scene;
}

}  // namespace

void addWidgetDemo(Scene* scene) {
    // Order 1 puts the widgets over nodes at order 0; if the layer cannot be created, the scene is
    // left as it was.
    if (WidgetDemoLayer* layer = WidgetDemoLayer::create()) scene->addChild(layer, 1);
}
