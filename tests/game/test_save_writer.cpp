// The save writer: the game's thread only makes the bytes, a burst of saves is one or two
// writes of the newest bytes, and what became of them is told on the game's thread at
// fixed steps, the same whether the writer has a thread or runs inline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game_harness.h"
#include "save/ByteBuffer.h"
#include "save/SaveStorage.h"
#include "save/SaveWriter.h"
#include "save/common.h"
#include "screens/GameMenu.h"
#include "stage/files.h"
#include "stage/message_box.h"
#include "stage/stage.h"
#include "state/GameState.h"
#include "test_save_fixture.h"

namespace {

using namespace save_test;
using Mode = stage::BackgroundWorker::Mode;
constexpr int kDelay = static_cast<int>(common::SaveWriter::kReportDelaySteps);

// Every step of reading and replacing files, with the thread that ran it.
class StepRecord {
  public:
    StepRecord() {
        stage::diskFaultHook = [this](stage::DiskStep step, const std::string&) {
            std::lock_guard<std::mutex> lock(mutex_);
            steps_.emplace_back(step, std::this_thread::get_id());
            return failRenames_ && step == stage::DiskStep::Rename ? EIO : 0;
        };
    }
    ~StepRecord() { stage::diskFaultHook = nullptr; }
    // Read and set only while the writer is idle (after a flush).
    int count(stage::DiskStep which) {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(std::count_if(steps_.begin(), steps_.end(),
                                              [which](const auto& s) { return s.first == which; }));
    }
    int onThisThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::thread::id me = std::this_thread::get_id();
        return static_cast<int>(std::count_if(steps_.begin(), steps_.end(),
                                              [me](const auto& s) { return s.second == me; }));
    }
    void failRenames(bool fail) {
        std::lock_guard<std::mutex> lock(mutex_);
        failRenames_ = fail;
    }

  private:
    std::mutex mutex_;
    std::vector<std::pair<stage::DiskStep, std::thread::id>> steps_;
    bool failRenames_ = false;
};

class SaveWriterTest : public testing::TestWithParam<Mode> {
  protected:
    void SetUp() override {
        dir_ = makeTestFolder("save-writer");
        stage::Files::instance().setWritablePath(dir_.string() + "/");
        stage::setMessageBoxHeadless(true);
        stage::clearMessageBoxRecord();
        restoreStartValues();
        GameMenu::gameInit();  // the fresh game's values, before any run holds the folder
        common::useSaveWriterMode(GetParam());
        common::beginSaveRun(kSave);
        common::saveListener = [this](const std::string&, bool written) {
            told_.emplace_back(step(), written);
        };
    }
    void TearDown() override {
        common::saveListener = nullptr;
        common::endSaveRun();
        common::useSaveWriterMode(Mode::Platform);
        stage::clearMessageBoxRecord();
        fs::remove_all(dir_);
    }

    static uint64_t step() { return stage::Stage::instance().getStepCount(); }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) stage::Stage::instance().step();
    }
    static void saveGold(int gold) {
        m_lgold = gold;
        common::saveGameData(kSave);
    }
    // The gold that a new run reads from the file.
    static int goldInTheFile() {
        common::endSaveRun();
        common::beginSaveRun(kSave);
        const int kept = m_lgold;
        common::loadGameData(kSave);
        const int read = m_lgold;
        m_lgold = kept;
        return read;
    }

    fs::path dir_;
    std::vector<std::pair<uint64_t, bool>> told_;
};

// Twenty coins in one frame: the game's thread makes the bytes and nothing else; the
// newest reach the disk, and two saves are told (the first, then the newest).
TEST_P(SaveWriterTest, ABurstOfSavesPutsTheNewestOnTheDiskAndNoneOnTheGamesThread) {
    StepRecord record;
    for (int coin = 1; coin <= 20; ++coin) saveGold(1000 + coin);
    const bool threaded = GetParam() == Mode::Thread;
    if (threaded) {
        EXPECT_EQ(record.onThisThread(), 0) << "the frame never opens, writes or syncs a file";
    }
    common::flushSaves();
    const int writes = record.count(stage::DiskStep::Rename);
    EXPECT_GE(writes, 1);
    EXPECT_LE(writes, 20);
    EXPECT_EQ(record.count(stage::DiskStep::Sync), writes);
    if (threaded) {
        EXPECT_EQ(record.onThisThread(), 0);
    }
    EXPECT_EQ(told_.size(), 2u);
    EXPECT_EQ(goldInTheFile(), 1020);
}

// The writer takes the newest bytes as soon as the write in hand is done, without waiting
// for a step: where it runs inline, every save is on the disk before the next step.
TEST(SaveWriterInline, EverySaveIsOnTheDiskBeforeTheNextStep) {
    const fs::path dir = makeTestFolder("save-inline");
    stage::Files::instance().setWritablePath(dir.string() + "/");
    stage::setMessageBoxHeadless(true);
    restoreStartValues();
    GameMenu::gameInit();
    common::useSaveWriterMode(Mode::Inline);
    common::beginSaveRun(kSave);
    for (int gold = 3000; gold < 3005; ++gold) {
        m_lgold = gold;
        common::saveGameData(kSave);
        m_lgold = 0;
        std::vector<char> bytes;
        ASSERT_EQ(stage::readWholeFile((dir / kSave).string(), bytes), 0);
        ByteBuffer buffer(bytes.data(), 0, static_cast<int>(bytes.size()));
        EXPECT_EQ(static_cast<int>(buffer.getLong()) - 0x2B1E, gold);
    }
    common::endSaveRun();
    common::useSaveWriterMode(Mode::Platform);
    fs::remove_all(dir);
}

// The self-player's gold round: a coin every five steps, twenty of them. Saves are told
// every kDelay steps, each the newest made by then, whatever the disk's speed.
TEST_P(SaveWriterTest, CoinsTappedFrameByFrameAreToldAtFixedSteps) {
    const uint64_t start = step();
    for (int coin = 1; coin <= 20; ++coin) {
        saveGold(2000 + coin);
        steps(5);
    }
    steps(2 * kDelay);
    std::vector<uint64_t> at;
    for (const auto& [when, written] : told_) {
        at.push_back(when - start);
        EXPECT_TRUE(written);
    }
    // Coins at steps 0, 5, ..., 95: the first is told at kDelay, then each step of telling
    // starts the wait of the newest coin made before it (those at 25, 55, 85 and 95).
    EXPECT_EQ(at, (std::vector<uint64_t>{kDelay, 2 * kDelay, 3 * kDelay, 4 * kDelay, 5 * kDelay}));
    EXPECT_EQ(goldInTheFile(), 2020);
}

// Outcomes are told at the step their write was handed over plus the delay, saves made
// meanwhile wait for it, and a menu scene built in between reads the newest progress.
TEST_P(SaveWriterTest, OutcomesAreToldAtFixedStepsAndTheNewestWaitsForTheWriteInHand) {
    const uint64_t start = step();
    saveGold(700);  // handed over at once
    steps(5);
    saveGold(701);
    steps(5);
    saveGold(702);  // replaces 701, which is never written
    m_lgold = 0;
    common::loadGameData(kSave);
    EXPECT_EQ(m_lgold, 702) << "a menu scene goes on from the newest save";
    steps(kDelay - 10 - 1);
    EXPECT_TRUE(told_.empty());
    steps(1);
    EXPECT_EQ(told_, (std::vector<std::pair<uint64_t, bool>>{{start + kDelay, true}}));
    steps(kDelay);
    EXPECT_EQ(told_, (std::vector<std::pair<uint64_t, bool>>{{start + kDelay, true},
                                                             {start + 2 * kDelay, true}}));
    // Nothing new: the file is not written again, and nothing is told.
    for (int frame = 0; frame < 3 * kDelay; ++frame) {
        common::saveGameData(kSave);
        steps(1);
    }
    EXPECT_EQ(told_.size(), 2u);
    EXPECT_EQ(goldInTheFile(), 702);
}

// A failing disk is told at the same fixed step, once, and the save is tried again.
TEST_P(SaveWriterTest, AFailureIsToldOnceAtItsStepAndTheNextSaveTriesAgain) {
    StepRecord record;
    record.failRenames(true);
    const uint64_t start = step();
    saveGold(800);
    steps(kDelay - 1);
    EXPECT_TRUE(messages().empty());
    steps(1);
    EXPECT_EQ(told_, (std::vector<std::pair<uint64_t, bool>>{{start + kDelay, false}}));
    EXPECT_EQ(messages().size(), 1u);
    saveGold(801);
    steps(kDelay);
    EXPECT_EQ(told_.size(), 2u);
    EXPECT_FALSE(told_.back().second);
    EXPECT_EQ(messages().size(), 1u) << "said once";

    common::flushSaves();
    record.failRenames(false);
    common::saveGameData(kSave);  // the same progress, never written yet
    common::flushSaves();
    EXPECT_TRUE(told_.back().second);
    EXPECT_EQ(goldInTheFile(), 801);
}

INSTANTIATE_TEST_SUITE_P(SaveWriter, SaveWriterTest, testing::Values(Mode::Thread, Mode::Inline),
                         [](const auto& info) {
                             return std::string(info.param == Mode::Thread ? "Thread" : "Inline");
                         });

// The game sees its saves on the disk before it may be stopped in the background.
TEST(SaveWriterFlush, GoingToTheBackgroundWritesWhatTheWriterHasInHand) {
    GameHarness game;
    game.step(2);
    m_lgold = 4242;
    common::saveGameData(kSave);
    m_lgold = 4343;
    common::saveGameData(kSave);  // waits for the write of 4242
    game.enterBackground();
    const Bytes inTheFile = readBytes(game.savePath());
    game.enterForeground();
    common::flushSaves();
    EXPECT_EQ(readBytes(game.savePath()), inTheFile) << "nothing was left to write";
    m_lgold = 0;
    game.relaunch();
    EXPECT_EQ(m_lgold, 4343);
}

}  // namespace
