// A data folder moved or removed while the game runs: the run's lock no longer guards it,
// so the run stops saving, keeps its progress in memory, says so once, and never makes
// the folder again nor writes into one another copy made in its place.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game_binary.h"
#include "game_harness.h"
#include "save/common.h"
#include "state/GameState.h"
#include "test_save_fixture.h"

namespace {

using test_support::gameBinary;

using namespace save_test;

const std::string kMovedText = "提示: 存档文件夹已被移走，本次不会保存进度。";

int count(const std::vector<std::string>& v, const std::string& what) {
    return static_cast<int>(std::count(v.begin(), v.end(), what));
}

// The running copy goes on winning gold and saving it, a few times over.
std::vector<bool> playOn(GameHarness& game) {
    std::vector<bool> heard;
    common::saveListener = [&heard](const std::string&, bool ok) { heard.push_back(ok); };
    for (int coin = 0; coin < 4; ++coin) {
        m_lgold += 10;
        common::saveGameData(kSave);
        game.step(40);
    }
    common::flushSaves();
    common::saveListener = nullptr;
    return heard;
}

struct Move {
    const char* what;
    // Moves the folder (or its lock) away; true when a second copy then starts there.
    std::function<void(const fs::path& dir)> move;
    bool secondCopy;
};

class FolderMoved : public testing::TestWithParam<Move> {};

void PrintTo(const Move& m, std::ostream* os) {
    *os << m.what;
}

TEST_P(FolderMoved, StopsSavingSaysSoOnceAndNeverWritesThere) {
    const Move& m = GetParam();
    const fs::path dir = makeTestFolder("folder-moved") / "d";
    GameHarness::Options options;
    options.dataDir = dir.string();
    GameHarness game(options);
    game.step(10);
    common::flushSaves();  // the launch's saves are on the disk and told
    const int gold = m_lgold;

    m.move(dir);
    Bytes theirs;
    if (m.secondCopy) {
        // The second copy: started on the same path, it makes the folder again,
        // takes a lock there and saves its own game.
        ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary();
        const std::string command =
            "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + gameBinary().string() +
            "' --headless --frames 120 --seed 2 --data-dir '" + dir.string() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        theirs = readBytes(dir / kSave);
        ASSERT_EQ(theirs.size(), 682u);
    }

    const std::vector<bool> heard = playOn(game);
    EXPECT_FALSE(heard.empty());
    EXPECT_TRUE(std::none_of(heard.begin(), heard.end(), [](bool ok) { return ok; }))
        << "no save of this copy is told as written";
    EXPECT_EQ(count(game.messages(), kMovedText), 1) << "said once";
    EXPECT_FALSE(common::savingEnabled());
    if (m.secondCopy) {
        EXPECT_EQ(readBytes(dir / kSave), theirs) << "the other copy's save is left to it";
    } else if (!fs::exists(dir)) {
        SUCCEED() << "the folder was not made again";
    } else {
        EXPECT_FALSE(fs::exists(dir / kSave)) << "nothing written into the folder's place";
    }

    // The run keeps its progress in memory: a menu scene goes on from it.
    m_lgold = 0;
    common::loadGameData(kSave);
    EXPECT_EQ(m_lgold, gold + 40);
    EXPECT_EQ(count(game.messages(), kMovedText), 1) << "nothing said again";
}

INSTANTIATE_TEST_SUITE_P(
    SaveFolder, FolderMoved,
    testing::Values(Move{"removed", [](const fs::path& d) { fs::remove_all(d); }, false},
                    Move{"removed_and_a_second_copy_starts_there",
                         [](const fs::path& d) { fs::remove_all(d); }, true},
                    Move{"renamed", [](const fs::path& d) { fs::rename(d, d.string() + "-moved"); },
                         false},
                    Move{"its_lock_removed",
                         [](const fs::path& d) { fs::remove(d / "duv_data.bin.lock"); }, true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
