#pragma once
// A headless stage for the widget tests: one scene with one layer, input in design points,
// frames read back as pixels. Fixture files live in tests/data/widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_stage.h"
#include "stage/stage_all.h"

namespace widget_test {

inline std::string fixture(const std::string& name) {
    return std::string(SHARP_EYES_TEST_DATA_DIR) + "/widgets/" + name;
}

// A flat-coloured picture of the given size as a sprite.
inline stage::Sprite* solidSprite(int w, int h, stage::Color4 c) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return stage::Sprite::createWithTexture(stage::Texture::createFromRGBA(px.data(), w, h));
}

class StageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        ASSERT_TRUE(stage::Stage::instance().isOpen());
        scene = stage::Scene::create();
        layer = stage::Layer::create();
        scene->addChild(layer);
        stage::Stage::instance().runWithScene(scene);
        step();
    }
    void TearDown() override { test_support::closeHeadlessStage(); }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) stage::Stage::instance().step();
    }
    void tap(stage::Vec2 p) {
        stage::Stage::instance().queueTouchDown(p);
        stage::Stage::instance().queueTouchUp(p);
        step();
    }
    void down(stage::Vec2 p) {
        stage::Stage::instance().queueTouchDown(p);
        step();
    }
    void move(stage::Vec2 p) {
        stage::Stage::instance().queueTouchMove(p);
        step();
    }
    void up(stage::Vec2 p) {
        stage::Stage::instance().queueTouchUp(p);
        step();
    }

    // The colour of the rendered frame at a design point (y up).
    stage::Color4 pixelAt(stage::Vec2 p) {
        if (frame_.empty() || frameStep_ != stage::Stage::instance().getStepCount()) {
            frame_.clear();
            EXPECT_TRUE(stage::Stage::instance().readFrame(frame_, frameW_, frameH_));
            frameStep_ = stage::Stage::instance().getStepCount();
        }
        const int x = int(p.x), y = frameH_ - 1 - int(p.y);
        if (x < 0 || y < 0 || x >= frameW_ || y >= frameH_) return {};
        const uint8_t* px = frame_.data() + (size_t(y) * frameW_ + x) * 4;
        return {px[0], px[1], px[2], px[3]};
    }

    stage::Scene* scene = nullptr;
    stage::Layer* layer = nullptr;

  private:
    std::vector<uint8_t> frame_;
    int frameW_ = 0, frameH_ = 0;
    uint64_t frameStep_ = 0;
};

}  // namespace widget_test
