// Launch: the first launch writes the save and shows the day-1 reward over the menu; a
// second launch the same day shows the menu alone; background stops the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "AppDelegate.h"
#include "game_harness.h"
#include "save/common.h"
#include "screens/GameMenuLayer.h"
#include "screens/Gamedl.h"
#include "stage/audio.h"
#include "stage/stage.h"
#include "state/GameRandom.h"
#include "state/GameState.h"
#include "state/System.h"

namespace {

std::vector<unsigned char> readFile(const std::string& path) {
    common::flushSaves();  // what the writer has in hand reaches the file first
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int32_t intAt(const std::vector<unsigned char>& b, size_t at) {
    return int32_t(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
                   uint32_t(b[at + 3]));
}

}  // namespace

TEST(Launch, FirstLaunchGrantsDayOneAndShowsTheRewardOverTheMenu) {
    GameHarness game;
    ASSERT_NE(game.scene(), nullptr);
    EXPECT_EQ(game.scene()->getName(), "menu");
    EXPECT_EQ(stage::Stage::instance().getWinSize(), stage::Size(800, 480));
    EXPECT_DOUBLE_EQ(stage::Stage::instance().getFrameInterval(), 1.0 / 60);

    auto* menu = game.find<GameMenuLayer>({GameMenuLayer::kTag});
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->getPositionY(), -480);
    EXPECT_NE(game.find<Gamedl>({Gamedl::kTag}), nullptr);

    EXPECT_EQ(m_lgold, 550);
    EXPECT_EQ(dl_date, 1);
    EXPECT_EQ(dl_gold[0], 50);
    EXPECT_FALSE(fristdl);
    for (int p : prop_num) EXPECT_EQ(p, 2);
    EXPECT_EQ(RoundIDMax, 1);
    EXPECT_TRUE(xinshou);

    // The file on disk already holds the granted day (saved before the screen showed).
    const std::vector<unsigned char> file = readFile(game.savePath());
    ASSERT_EQ(file.size(), 682u);
    EXPECT_EQ(intAt(file, 16), 1);     // dl_date
    EXPECT_EQ(intAt(file, 20), 2026);  // dl_year
    EXPECT_EQ(intAt(file, 24), 3);
    EXPECT_EQ(intAt(file, 28), 1);
    EXPECT_EQ(file[32], 0);           // fristdl
    EXPECT_EQ(intAt(file, 290), 50);  // dl_gold[0]

    // Root layer and main menu both ask for the music.
    const std::vector<std::string> sounds = game.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "music music_game_bg_2.mp3"), 2);
}

TEST(Launch, SecondLaunchTheSameDayShowsTheMenuAlone) {
    GameHarness game;
    game.step(5);
    game.relaunch();
    auto* menu = game.find<GameMenuLayer>({GameMenuLayer::kTag});
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->getPositionY(), 0);
    EXPECT_EQ(game.node({Gamedl::kTag}), nullptr);
    EXPECT_EQ(m_lgold, 550);  // loaded from the file, nothing granted again
    EXPECT_EQ(dl_date, 1);
}

TEST(Launch, NextDayLaunchContinuesTheRun) {
    GameHarness game;
    game.step(2);
    System::advanceClockMicros(int64_t(24) * 3600 * 1000000);
    game.relaunch();
    EXPECT_NE(game.find<Gamedl>({Gamedl::kTag}), nullptr);
    EXPECT_EQ(dl_date, 2);
    EXPECT_EQ(m_lgold, 600);
}

TEST(Launch, BackgroundStopsTheLoopAndForegroundRestartsIt) {
    GameHarness game;
    stage::Stage& stage = stage::Stage::instance();
    ASSERT_TRUE(stage::Audio::instance().isMusicPlaying());
    game.enterBackground();
    EXPECT_FALSE(stage.isLoopRunning());
    EXPECT_FALSE(stage::Audio::instance().isMusicPlaying()) << "the music is paused";
    const uint64_t steps = stage.getStepCount();
    game.step(10);
    EXPECT_EQ(stage.getStepCount(), steps);
    game.enterForeground();
    EXPECT_TRUE(stage.isLoopRunning());
    EXPECT_TRUE(stage::Audio::instance().isMusicPlaying()) << "the music goes on";
    game.step(10);
    EXPECT_EQ(stage.getStepCount(), steps + 10);
}

TEST(Launch, TheSeedFixesTheRandomDraws) {
    auto drawsWithSeed = [](long seed) {
        GameHarness::Options options;
        options.seed = seed;
        GameHarness game(options);
        std::vector<float> draws;
        for (int i = 0; i < 5; ++i) draws.push_back(randomFraction());
        return draws;
    };
    EXPECT_EQ(drawsWithSeed(7), drawsWithSeed(7));
    EXPECT_NE(drawsWithSeed(7), drawsWithSeed(8));
}

// Without --seed the launch seeds the draws from the clock: the same launch time deals
// the same, another time deals differently, whatever was drawn before.
TEST(Launch, WithoutASeedTheLaunchSeedsTheDrawsFromTheClock) {
    auto firstDrawsLaunchedAt = [](const char* now) {
        GameHarness::Options options;
        options.now = now;
        options.launch = false;
        GameHarness game(options);
        seedGameRandom(12345);  // a state the launch must replace
        AppDelegate unseeded;
        unseeded.applicationDidFinishLaunching();
        std::vector<float> draws;
        for (int i = 0; i < 5; ++i) draws.push_back(randomFraction());
        stage::Stage::instance().replaceScene(stage::Scene::create());
        game.step();
        return draws;
    };
    const std::vector<float> nine = firstDrawsLaunchedAt("2026-03-01T09:00:00");
    EXPECT_EQ(firstDrawsLaunchedAt("2026-03-01T09:00:00"), nine);
    EXPECT_NE(firstDrawsLaunchedAt("2026-03-01T09:00:01"), nine);
}
