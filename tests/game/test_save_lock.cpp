// Two copies of the game on one data folder: the second one finds the folder's lock
// held, says so and never writes the save; the lock goes with the run that held it; and
// two writers that do meet never share a temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "game_harness.h"
#include "other_copy.h"
#include "save/SaveStorage.h"
#include "save/common.h"
#include "state/GameState.h"
#include "state/System.h"
#include "test_save_fixture.h"

namespace {

using namespace save_test;

const std::string kLockedText = "火眼金睛已在使用此存档，本次不会保存进度：";

int count(const std::vector<std::string>& v, const std::string& what) {
    return static_cast<int>(std::count(v.begin(), v.end(), what));
}

TEST(SaveLock, ASecondCopySaysSoAndNeverWritesTheSave) {
    GameHarness::Options options;
    options.launch = false;
    GameHarness game(options);
    const std::string lockPath = game.savePath() + ".lock";

    game.launch();  // the first run makes the save
    m_lgold = 2468;
    common::saveGameData(kSave);
    game.relaunch();
    ASSERT_EQ(m_lgold, 2468);
    common::endSaveRun();  // this copy stops holding the folder, as if it had ended

    {
        OtherCopy other(lockPath);  // another copy starts on it
        const Bytes before = readBytes(game.savePath());
        std::vector<bool> heard;
        common::saveListener = [&heard](const std::string&, bool ok) { heard.push_back(ok); };
        System::advanceClockMicros(int64_t(24) * 3600 * 1000000);
        game.relaunch();  // a new day: the reward is granted and saved, into memory only
        common::saveListener = nullptr;

        EXPECT_EQ(count(game.messages(), "提示: " + kLockedText + game.savePath()), 1);
        EXPECT_FALSE(common::savingEnabled());
        EXPECT_EQ(m_lgold, 2468 + 50) << "it shows the player's progress";
        EXPECT_EQ(heard, std::vector<bool>{false});
        EXPECT_EQ(readBytes(game.savePath()), before);
        game.step(5);
    }

    // The other copy has ended: the next run saves again and says nothing.
    game.relaunch();
    EXPECT_TRUE(common::savingEnabled());
    EXPECT_TRUE(game.messages().empty());
    m_lgold = 1357;
    common::saveGameData(kSave);
    m_lgold = 0;
    common::loadGameData(kSave);
    EXPECT_EQ(m_lgold, 1357);
}

TEST(SaveLock, TheLockIsHeldForTheWholeRunAndReleasedAtItsEnd) {
    const fs::path dir = makeTestFolder("save-lock");
    const std::string lockPath = (dir / kSave).string() + ".lock";
    {
        GameHarness::Options options;
        options.dataDir = dir.string();
        GameHarness game(options);
        for (int run = 0; run < 3; ++run) {
            game.relaunch();  // the harness relaunches in one process: each run lets go
            EXPECT_TRUE(common::savingEnabled()) << "run " << run;
            EXPECT_TRUE(game.messages().empty()) << "run " << run;
            stage::FolderLock probe;
            EXPECT_EQ(probe.acquire(lockPath), stage::FolderLock::Result::HeldByAnother);
        }
    }
    stage::FolderLock probe;
    EXPECT_EQ(probe.acquire(lockPath), stage::FolderLock::Result::Held) << "the game has ended";
    probe.release();
    fs::remove_all(dir);
}

class SaveTemporaries : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = makeTestFolder("save-lock");
        stage::Files::instance().setWritablePath(dir_.string() + "/");
        stage::setMessageBoxHeadless(true);
        common::endSaveRun();
    }
    void TearDown() override {
        stage::diskFaultHook = nullptr;
        common::endSaveRun();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

// Another writer starts its own save while this one is between writing its temporary
// and renaming it, and dies before it has written anything (killed, or out of power).
// Sharing one temporary name, its opening would have emptied this writer's file just
// before the rename put it in the save's place.
TEST_F(SaveTemporaries, AnotherWriterMidSaveCannotEmptyTheSave) {
    const std::string save = (dir_ / kSave).string();
    std::string mine(682, 'A');
    stage::diskFaultHook = [](stage::DiskStep step, const std::string&) {
        if (step != stage::DiskStep::Rename) return 0;
        const pid_t other = fork();
        if (other == 0) {
            stage::diskFaultHook = [](stage::DiskStep s, const std::string&) {
                if (s == stage::DiskStep::Write) _exit(0);  // its temporary exists now
                return 0;
            };
            std::string theirs(682, 'B');
            common::writeSaveData(kSave, theirs.data(), static_cast<int>(theirs.size()));
            _exit(1);
        }
        int status = 0;
        waitpid(other, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "it died mid-save";
        return 0;
    };
    ASSERT_TRUE(common::writeSaveData(kSave, mine.data(), static_cast<int>(mine.size())));
    stage::diskFaultHook = nullptr;
    EXPECT_EQ(readBytes(save), Bytes(mine.begin(), mine.end()));

    // What the dead writer left is cleared by the next run that holds the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    EXPECT_EQ(names.size(), 2u) << "the save and the other writer's temporary";
    common::beginSaveRun(kSave);
    names.clear();
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{kSave, std::string(kSave) + ".lock"}));
}

TEST_F(SaveTemporaries, OnlyTheGamesOwnTemporariesAreCleared) {
    for (const char* name : {"duv_data.bin.tmp.a1B2c3", "duv_data.bin.tmp.toolong1",
                             "duv_data.bin.tmp", "notes.tmp.abcdef", "duv_data.bin.bad"})
        writeBytes(dir_ / name, {1});
    common::beginSaveRun(kSave);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"duv_data.bin.bad", "duv_data.bin.lock", "duv_data.bin.tmp",
                                        "duv_data.bin.tmp.toolong1", "notes.tmp.abcdef"}));
}

}  // namespace

namespace {

const std::string kNoLockText = "无法锁定存档，本次不会保存进度：";

using LockFaults = SaveTemporaries;

// A lock file that nobody can open (here a folder in its place, which root cannot open
// as a file either), and two copies started together: neither writes the save, each says
// so once, and each goes on with its own progress in memory.
TEST_F(LockFaults, ALockFileNobodyCanOpenStopsEveryCopySaving) {
    const fs::path save = dir_ / kSave;
    const fs::path lockPath = save.string() + ".lock";
    common::beginSaveRun(kSave);
    m_lgold = 4321;
    common::saveGameData(kSave);
    common::endSaveRun();
    const Bytes progress = readBytes(save);
    ASSERT_EQ(progress.size(), 682u);
    fs::remove(lockPath);
    fs::create_directory(lockPath);

    const pid_t other = fork();
    if (other == 0) {
        common::beginSaveRun(kSave);
        m_lgold = 1111;
        common::saveGameData(kSave);
        _exit(common::savingEnabled() ? 1 : 0);
    }
    stage::clearMessageBoxRecord();
    common::beginSaveRun(kSave);
    m_lgold = 2222;
    common::saveGameData(kSave);
    int status = -1;
    waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy saved";

    EXPECT_FALSE(common::savingEnabled());
    EXPECT_EQ(messages(), std::vector<std::string>{"提示: " + kNoLockText + lockPath.string()});
    EXPECT_EQ(readBytes(save), progress) << "no copy wrote over the progress";
    m_lgold = 0;
    common::loadGameData(kSave);
    EXPECT_EQ(m_lgold, 2222) << "the run goes on with its own progress";
    EXPECT_EQ(messages().size(), 1u);
}

}  // namespace
