// A broken game file ends the launch with one message naming it, whenever it is loaded; the
// data files read from a relative assets folder; a layout file keeps to its slot limit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content/ItemData.h"
#include "content/WuPin.h"
#include "game_binary.h"
#include "game_harness.h"
#include "picture_bytes.h"
#include "round/GamePlay.h"
#include "save/common.h"
#include "screens/BrokenAsset.h"
#include "stage/files.h"
#include "stage/message_box.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace fs = std::filesystem;

namespace {

using test_support::gameBinary;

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
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        write(name, std::string(bytes.begin(), bytes.end()));
    }
    // The file with the first `from` replaced by `to`, as a hand edit would leave it.
    void edit(const std::string& name, const std::string& from, const std::string& to) {
        std::ifstream in(fs::path(m_original) / name, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << name << " holds no " << from;
        write(name, text.replace(at, from.size(), to));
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

// Every layout file with every number replaced.
void everyLayoutNumber(AssetsCopy& assets, const std::string& by) {
    std::string layout;
    for (int slot = 0; slot < 20; ++slot) layout += by + "," + by + "," + by + ",\n";
    breakEveryLayout(assets, layout);
}

struct Case {
    const char* what;
    const char* file;  // the file the message must name (a layout: "shuju_", any of them)
    std::function<void(AssetsCopy&)> breakIt;
    bool inRound;             // loaded when a round starts, not at launch
    const char* reason = "";  // what the reason given must hold
    int line = 0;             // the line the message names, when above 0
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
    EXPECT_NE(BrokenAsset::reason().find(c.reason), std::string::npos) << BrokenAsset::reason();
    if (c.line > 0) {
        const std::string line = "第 " + std::to_string(c.line) + " 行";
        EXPECT_NE(messages[0].find(line), std::string::npos) << messages[0];
    }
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
        Case{"empty_layout", "shuju_", [](AssetsCopy& a) { breakEveryLayout(a, ""); }, true},
        // A picture is judged by the size its header claims, before a pixel is allocated.
        Case{"picture_of_60000_pixels_a_side", "menu1.png",
             [](AssetsCopy& a) {
                 a.write("menu1.png", test_support::pngClaimingSize(60000, 60000));
             },
             false, "60000 x 60000"},
        Case{"jpeg_of_60000_pixels_a_side", "fm.jpg",
             [](AssetsCopy& a) { a.write("fm.jpg", test_support::jpegClaimingSize(60000, 60000)); },
             false, "60000 x 60000"},
        // Sheets: a format the reader does not know, a frame without its rectangle or
        // outside its picture.
        Case{"item_sheet_of_format_0", "wupin.plist",
             [](AssetsCopy& a) {
                 a.edit("wupin.plist", "<integer>2</integer>", "<integer>0</integer>");
             },
             true, "format \"0\""},
        Case{"play_sheet_format_not_a_number", "gameplay.plist",
             [](AssetsCopy& a) {
                 a.edit("gameplay.plist", "<integer>2</integer>", "<string>two</string>");
             },
             true, "format \"two\""},
        Case{
            "sheet_without_a_format", "menu1.plist",
            [](AssetsCopy& a) { a.edit("menu1.plist", "<key>format</key>", "<key>formats</key>"); },
            false, "does not say its format"},
        Case{"sheet_frame_without_its_rectangle", "ui.plist",
             [](AssetsCopy& a) { a.edit("ui.plist", "<key>frame</key>", "<key>frames</key>"); },
             false, "has no rectangle"},
        Case{"sheet_frame_of_no_size", "ui.plist",
             [](AssetsCopy& a) { a.edit("ui.plist", "{{2,941},{540,190}}", "{{2,941},{0,190}}"); },
             false, "has no rectangle"},
        Case{
            "sheet_frame_outside_its_picture", "anniu.plist",
            [](AssetsCopy& a) { a.edit("anniu.plist", "{{2,2},{96,210}}", "{{2,2000},{96,210}}"); },
            false, "dlban.png lies outside"},
        // Layouts: numbers the round cannot place, said with the file and the line.
        Case{"layout_of_numbers_made_minus_7", "shuju_",
             [](AssetsCopy& a) { everyLayoutNumber(a, "-7"); }, true,
             "slot type -7 is outside 0..14", 1},
        Case{"layout_slot_type_15", "shuju_",
             [](AssetsCopy& a) { breakEveryLayout(a, "4,120,200,\n15,30,90,\n"); }, true,
             "slot type 15", 2},
        Case{"layout_x_off_the_panel", "shuju_",
             [](AssetsCopy& a) { breakEveryLayout(a, "4,120,200,\n\n4,580,90,\n"); }, true,
             "x 580 is outside 0..579", 3},
        Case{"layout_y_off_the_picture", "shuju_",
             [](AssetsCopy& a) { breakEveryLayout(a, "4,120,421,\n"); }, true,
             "y 421 is outside 0..420", 1},
        Case{"layout_number_that_does_not_parse", "shuju_",
             [](AssetsCopy& a) { breakEveryLayout(a, "4,120,200,\n4,1x0,200,\n"); }, true,
             "\"1x0\" is not a number", 2},
        Case{"layout_field_without_digits", "shuju_",
             [](AssetsCopy& a) { breakEveryLayout(a, "4,,200,\n"); }, true, "\"\" is not a number",
             1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game binary on a broken assets folder ends with exit status 4 and the one message
// naming the file in its log. A picture that claims 60000 × 60000 pixels runs under a
// 1 GB limit of memory, which its decode (14 GB) would meet long before a message.
TEST(BrokenAssetBinary, EndsWithStatusFourAndOneMessageNamingTheFile) {
    ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << ": build the sharp-eyes target";
    struct Run {
        const char* what;
        const char* file;
        std::function<void(AssetsCopy&)> breakIt;
        const char* inMessage;
        const char* inError;  // what the line on the standard error must say
    };
    const Run runs[] = {
        {"picture of 60000 pixels a side", "menu1.png",
         [](AssetsCopy& a) { a.write("menu1.png", test_support::pngClaimingSize(60000, 60000)); },
         "", "60000 x 60000 pixels"},
        {"item sheet of format 0", "wupin.plist",
         [](AssetsCopy& a) {
             a.edit("wupin.plist", "<integer>2</integer>", "<integer>0</integer>");
         },
         "", "format \"0\""},
        {"layouts of -7s", "shuju_", [](AssetsCopy& a) { everyLayoutNumber(a, "-7"); },
         "（第 1 行）", "line 1: slot type -7"},
    };
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit = "";  // the sanitizer's shadow memory alone is beyond any limit
#else
    const std::string limit = "prlimit --as=1073741824 ";
#endif
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        AssetsCopy assets;
        r.breakIt(assets);
        const fs::path out = assets.dir() / "run";
        fs::create_directories(out / "data");
        const std::string command =
            "env SDL_AUDIODRIVER=dummy " + limit + "'" + gameBinary().string() +
            "' --headless --frames 600 --round 2 4 --assets '" + assets.dir().string() +
            "' --data-dir '" + (out / "data").string() + "' --log '" + (out / "log").string() +
            "' >/dev/null 2>'" + (out / "err").string() + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << "killed: " << raw;
        EXPECT_EQ(WEXITSTATUS(raw), BrokenAsset::kExitStatus) << readText(out / "err");
        const std::string log = readText(out / "log");
        const std::string said =
            "message 错误: 游戏文件缺失或损坏，无法继续：" + (assets.dir() / r.file).string();
        const size_t at = log.find(said);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find("message ", at + 1), std::string::npos) << "one message: " << log;
        EXPECT_NE(log.find(r.inMessage), std::string::npos) << log;
        EXPECT_NE(readText(out / "err").find(r.inError), std::string::npos)
            << readText(out / "err");
    }
}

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
