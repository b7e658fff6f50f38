// How many times a steady frame asks for memory: a round left idle and a round whose
// picture is dragged without pause, through the whole step (the game's frame, the
// recording, the comparison with the last frame and the drawing of what changed).
// Its own program, since it replaces the global operator new to count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "game_harness.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace {
// Counted on the thread that asks (the main one) only while a test says so: decoders and
// the audio device have threads of their own.
thread_local bool counting = false;
thread_local long allocations = 0;

void* allocate(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every form that pairs with the deletes below: a sanitizer's own forms would take the
// rest, and its checks see a mismatch when ours frees them.
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Allocations a step over `steps` steps, each prepared by `before`.
template <class Before>
double allocationsPerStep(GameHarness& game, int steps, Before before) {
    allocations = 0;
    for (int i = 0; i < steps; ++i) {
        before(i);
        counting = true;
        game.step();
        counting = false;
    }
    return double(allocations) / steps;
}

constexpr double kMostPerStep = 10;
constexpr int kSteps = 120;

class SteadyFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        GameHarness::Options options;
        options.seed = 5;
        game = std::make_unique<GameHarness>(options);
        xinshou = false;  // no tutorial
        game->startRound(3, 7);
        ASSERT_EQ(game_state, 1);
        game->step(60);  // the round's start settled: its notices down, its pictures made
    }
    std::unique_ptr<GameHarness> game;
};

TEST_F(SteadyFrames, AnIdleRoundAllocatesAlmostNothing) {
    ASSERT_TRUE(stage::Stage::instance().isDrawCaching());
    const double perStep = allocationsPerStep(*game, kSteps, [](int) {});
    EXPECT_LT(perStep, kMostPerStep);
}

TEST_F(SteadyFrames, ADraggedPictureAllocatesAlmostNothing) {
    // A finger down on the picture and moved a few points every step, back and forth.
    stage::Stage& stage = stage::Stage::instance();
    float x = 400;
    stage.queueTouchDown({x, 240});
    game->step();
    const double perStep = allocationsPerStep(*game, kSteps, [&](int i) {
        x += (i / 30) % 2 == 0 ? -4.0f : 4.0f;
        stage.queueTouchMove({x, 240});
    });
    stage.queueTouchUp({x, 240});
    game->step();
    EXPECT_LT(perStep, kMostPerStep);
}

}  // namespace
