// A broken game file ends the launch with one message naming it, whenever it is loaded; the
// data files read from a relative assets folder; a layout file keeps to its slot limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content/ItemData.h"
#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GamePlay.h"
#include "save/common.h"
#include "screens/BrokenAsset.h"
#include "stage/files.h"
#include "stage/message_box.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace fs = std::filesystem;

namespace {

// A copy of the assets folder (links to the real files) in which the test breaks files,
// used by the game while the object lives (made after the harness, which sets the folder).
class AssetsCopy {
  public:
    AssetsCopy() : m_original(SHARP_EYES_ASSETS_DIR) {
        char pattern[] = "/tmp/sharp-eyes-assets-XXXXXX";
        m_dir = mkdtemp(pattern);
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(m_original)) {
            const fs::path to = m_dir / fs::relative(e.path(), m_original);
            if (e.is_directory()) {
                fs::create_directories(to);
            } else {
                fs::create_symlink(e.path(), to);
            }
        }
        stage::Files::instance().setAssetsDir(m_dir.string());
    }
    ~AssetsCopy() {
        stage::Files::instance().setAssetsDir(m_original);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    const fs::path& dir() const { return m_dir; }

    void remove(const std::string& name) { fs::remove(m_dir / name); }
    // The file's first bytes only, as a copy cut short.
    void truncate(const std::string& name, size_t keep) {
        std::ifstream in(fs::path(m_original) / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        write(name, bytes.substr(0, std::min(keep, bytes.size())));
    }
    void write(const std::string& name, const std::string& bytes) {
        fs::remove(m_dir / name);
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }

  private:
    std::string m_original;
    fs::path m_dir;
};

std::string layoutOfSlots(size_t slots) {
    std::string text;
    for (size_t i = 0; i < slots; ++i) text += "0," + std::to_string(i % 500) + ",100,\n";
    return text;
}

void breakEveryLayout(AssetsCopy& assets, const std::string& with) {
    for (int n = 0; n <= 15; ++n) assets.write("shuju_" + std::to_string(n) + ".txt", with);
}

struct Case {
    const char* what;
    const char* file;  // the file the message must name (a layout: "shuju_", any of them)
    std::function<void(AssetsCopy&)> breakIt;
    bool inRound;  // loaded when a round starts, not at launch
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

GameHarness::Options notLaunched() {
    GameHarness::Options options;
    options.launch = false;
    return options;
}

class BrokenAssetLaunch : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(BrokenAssetLaunch, IsSaidOnceByNameAndEndsTheGame) {
    const Case& c = GetParam();
    GameHarness game(notLaunched());
    AssetsCopy assets;
    c.breakIt(assets);
    game.launch();
    if (c.inRound) {
        EXPECT_FALSE(BrokenAsset::found()) << "launched whole: the round's file comes later";
        game.startRound(2, 4);
    }
    game.step(3);

    ASSERT_TRUE(BrokenAsset::found());
    const std::string named = (assets.dir() / c.file).string();
    EXPECT_EQ(BrokenAsset::file().rfind(named, 0), 0u) << BrokenAsset::file();
    EXPECT_TRUE(game.stageEnded());
    const std::vector<std::string> messages = game.messages();
    ASSERT_EQ(messages.size(), 1u) << "one message, whatever else failed after it";
    EXPECT_NE(messages[0].find(BrokenAsset::file()), std::string::npos) << messages[0];
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenAssetLaunch,
    ::testing::Values(
        Case{"truncated_button_sheet", "anniu.plist",
             [](AssetsCopy& a) { a.truncate("anniu.plist", 3000); }, false},
        Case{"missing_menu_sheet", "menu1.plist", [](AssetsCopy& a) { a.remove("menu1.plist"); },
             false},
        Case{"sheet_picture_not_a_picture", "menu1.png",
             [](AssetsCopy& a) { a.write("menu1.png", "not a picture"); }, false},
        // A sheet is read when a screen first shows it: the items' with the first round.
        Case{"item_sheet_not_a_picture", "wupin.png",
             [](AssetsCopy& a) { a.write("wupin.png", "not a picture"); }, true},
        Case{"missing_font", "fonts/wqy-microhei.ttc",
             [](AssetsCopy& a) { a.remove("fonts/wqy-microhei.ttc"); }, true},
        Case{"missing_master_table", "zongbiao.txt",
             [](AssetsCopy& a) { a.remove("zongbiao.txt"); }, true},
        Case{"missing_layouts", "shuju_",
             [](AssetsCopy& a) {
                 for (int n = 0; n <= 15; ++n) a.remove("shuju_" + std::to_string(n) + ".txt");
             },
             true},
        Case{"layout_of_too_many_slots", "shuju_",
             [](AssetsCopy& a) { breakEveryLayout(a, layoutOfSlots(kMaxLayoutSlots + 1)); }, true},
        Case{"empty_layout", "shuju_", [](AssetsCopy& a) { breakEveryLayout(a, ""); }, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

TEST(BrokenAsset, ALayoutAtTheSlotLimitIsWhole) {
    GameHarness game(notLaunched());
    AssetsCopy assets;
    breakEveryLayout(assets, layoutOfSlots(kMaxLayoutSlots));
    game.launch();
    game.startRound(2, 4);
    game.step(3);
    EXPECT_FALSE(BrokenAsset::found()) << BrokenAsset::file();
    EXPECT_EQ(common::m_vWuPin.size(), 4 * kMaxLayoutSlots);
}

// The data files are read from the assets folder as it was given, once: a relative one
// must not be put in front of itself.
TEST(BrokenAsset, ARelativeAssetsFolderReadsTheDataFiles) {
    const fs::path assets = fs::path(SHARP_EYES_ASSETS_DIR);
    const fs::path before = fs::current_path();
    {
        GameHarness game(notLaunched());
        fs::current_path(assets.parent_path());
        stage::Files::instance().setAssetsDir(assets.filename().string());
        game.launch();
        game.startRound(2, 4);
        game.step(3);
        EXPECT_FALSE(BrokenAsset::found()) << BrokenAsset::file();
        EXPECT_GT(common::m_vAllWuPin.size(), 100u);
        EXPECT_GT(common::m_vWuPin.size(), 100u);
    }
    stage::Files::instance().setAssetsDir(assets.string());
    fs::current_path(before);
}

TEST(LayoutReader, ReadsAtMostTheSlotLimit) {
    for (size_t slots : {size_t{1}, kMaxLayoutSlots, kMaxLayoutSlots + 1, 5 * kMaxLayoutSlots}) {
        for (std::vector<int>& column : common::shuju) column.clear();
        const std::string text = layoutOfSlots(slots);
        EXPECT_EQ(readLayout(text.data(), text.size()), slots <= kMaxLayoutSlots) << slots;
        EXPECT_EQ(common::shuju[2].size(), std::min(slots, kMaxLayoutSlots)) << slots;
        EXPECT_EQ(common::shuju[0].size(), common::shuju[2].size()) << slots;
    }
    for (std::vector<int>& column : common::shuju) column.clear();
}
