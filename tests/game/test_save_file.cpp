// The save file: the exact 682-byte layout, a full round trip of every saved variable,
// short, damaged and long files, and a write that can never leave a torn save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "save/ByteBuffer.h"
#include "save/common.h"
#include "stage/files.h"
#include "state/GameState.h"
#include "test_save_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Checks the save file byte by byte and through the game's global variables. freshGame and
// distinctiveGame fill those globals with two known states, and layout() ties each variable to its
// offset and size, so that snapshots of memory and bytes of the file can be compared. Most tests
// save the distinctive state, alter or cut the bytes, reset memory and load again. Saves are
// finished by a separate writer, so the file is read only after flushSaves(). The fixture gives
// each test its own folder and save run, and ends the run before it deletes the folder.
const char* const kSave = "duv_data.bin";

// The values a menu scene sets before it loads the save.
void freshGame() {
    // Loading leaves a variable alone when the file does not hold it, so these values also serve
    // as the defaults the short-file test expects.
    m_lgold = 500;
    MaxFindNum = 0;
    RoundIDMax = 1;
    dl_date = 1;
    dl_year = dl_month = dl_day = 0;
    fristdl = true;
    xinshou = true;
    gkxiao = gkzhong = false;
    for (int& m : RoundMax) m = 1;
    for (int& p : prop_num) p = 2;
    for (int& l : jn_level) l = 0;
    for (int& g : dl_gold) g = 0;
    for (int n = 0; n < 45; ++n) {
        roundstar[n] = 0;
        // A gold round starts with time 0 and the others with -1, and loading enforces that
        // difference.
        m_lTime[n] = isGoldRoundIndex(n) ? 0 : -1;
    }
}

// A state in which every saved variable differs from its fresh value and from its
// neighbours, all inside the allowed ranges.
void distinctiveGame() {
    m_lgold = 123456;
    MaxFindNum = 77;
    RoundIDMax = 3;
    dl_date = 6;
    // A leap day, so the date is a real one as well as within the ranges.
    dl_year = 2028;
    dl_month = 2;
    dl_day = 29;
    fristdl = false;
    xinshou = false;
    gkxiao = true;
    gkzhong = true;
    // Gives 16, 11 and 6, starting at the upper limit of 16.
    for (int c = 0; c < 3; ++c) RoundMax[c] = 16 - c * 5;
    // Gives 99, 79, 59, 39 and 19, starting at the upper limit of 99.
    for (int k = 0; k < 5; ++k) prop_num[k] = 99 - k * 20;
    for (int k = 0; k < 11; ++k) jn_level[k] = k % 6;
    // Runs from 100 to 442, below the limit of 499.
    for (int d = 0; d < 7; ++d) dl_gold[d] = 100 + 57 * d;
    for (int n = 0; n < 45; ++n) {
        roundstar[n] = (n * 7) % 4;
        // Only gold rounds may carry a time; a positive value elsewhere would be put back to -1 on
        // loading. Adding n makes a swapped pair of entries show up.
        m_lTime[n] = isGoldRoundIndex(n) ? 1798761600123LL + n : -1;
    }
    // Index 7 is a gold round, so this covers a stored 0 among the large times.
    m_lTime[7] = 0;
}

// One saved variable: where it lives in the file and how to read it in memory.
struct Field {
    std::string name;
    int offset;
    int size;
    // Reads the variable when called, not when the list is built, so a list made before a load
    // shows the values after it.
    std::function<int64_t()> value;
};

std::vector<Field> layout() {
    // The braces in int64_t{...} refuse a narrowing conversion, so a variable of a wider type
    // would not compile here.
    std::vector<Field> f = {
        {"m_lgold", 0, 8, [] { return int64_t{m_lgold}; }},
        {"MaxFindNum", 8, 4, [] { return int64_t{MaxFindNum}; }},
        {"RoundIDMax", 12, 4, [] { return int64_t{RoundIDMax}; }},
        {"dl_date", 16, 4, [] { return int64_t{dl_date}; }},
        {"dl_year", 20, 4, [] { return int64_t{dl_year}; }},
        {"dl_month", 24, 4, [] { return int64_t{dl_month}; }},
        {"dl_day", 28, 4, [] { return int64_t{dl_day}; }},
        {"fristdl", 32, 1, [] { return int64_t{fristdl}; }},
        {"xinshou", 33, 1, [] { return int64_t{xinshou}; }},
        {"gkxiao", 680, 1, [] { return int64_t{gkxiao}; }},
        {"gkzhong", 681, 1, [] { return int64_t{gkzhong}; }},
    };
    // Adds one entry per array element. The stored lambda copies get and i, because it outlives
    // this loop, while f is captured by reference to be extended in place.
    auto array = [&f](const char* name, int offset, int size, int count, auto get) {
        for (int i = 0; i < count; ++i)
            f.push_back({std::string(name) + "[" + std::to_string(i) + "]", offset + i * size, size,
                         [get, i] { return get(i); }});
    };
    // Each array begins where the one before ends: 34 + 3 * 4 = 46, 46 + 5 * 4 = 66, and so on to
    // 318 + 45 * 8 = 678. Bytes 678 and 679 belong to no field; the two flags at 680 and 681 close
    // the file.
    array("RoundMax", 34, 4, 3, [](int i) { return int64_t{RoundMax[i]}; });
    array("prop_num", 46, 4, 5, [](int i) { return int64_t{prop_num[i]}; });
    array("jn_level", 66, 4, 11, [](int i) { return int64_t{jn_level[i]}; });
    array("roundstar", 110, 4, 45, [](int i) { return int64_t{roundstar[i]}; });
    array("dl_gold", 290, 4, 7, [](int i) { return int64_t{dl_gold[i]}; });
    array("m_lTime", 318, 8, 45, [](int i) { return m_lTime[i]; });
    return f;
}

// The values come in the order of layout(), so one index serves both lists.
std::vector<int64_t> snapshot() {
    std::vector<int64_t> v;
    for (const Field& f : layout()) v.push_back(f.value());
    return v;
}

int64_t readBigEndian(const Bytes& b, int offset, int size) {
    uint64_t v = 0;
    // at() throws when the file is too short, instead of reading past its end.
    for (int i = 0; i < size; ++i) v = (v << 8) | b.at(offset + i);
    // Going through int32_t restores the sign: FF FF FF FF becomes -1, not 4294967295.
    if (size == 4) return static_cast<int32_t>(v);
    return static_cast<int64_t>(v);
}

void writeBigEndian(Bytes& b, int offset, int size, int64_t value) {
    // The highest byte goes first: for four bytes the shifts are 24, 16, 8 and 0, so 500 is stored
    // as 00 00 01 F4.
    for (int i = 0; i < size; ++i)
        b.at(offset + i) =
            static_cast<unsigned char>(static_cast<uint64_t>(value) >> (8 * (size - 1 - i)));
}

// The folder and the save run live for one test. The writable path must be set before
// beginSaveRun, which takes its lock in that folder.
class SaveFile : public testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time apart. The name of a
        // parameterized test contains a slash, so the folder may be nested, which
        // create_directories allows.
        dir_ = fs::temp_directory_path() /
               ("sharp-eyes-save-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        stage::Files::instance().setWritablePath(dir_.string() + "/");
        common::beginSaveRun(kSave);  // holds the folder; nothing left from an earlier run
        // Messages are recorded instead of shown, so no test waits for a player.
        stage::setMessageBoxHeadless(true);
        freshGame();
    }
    void TearDown() override {
        // Some tests install a listener that refers to their own local variables, which are gone
        // by now.
        common::saveListener = nullptr;
        common::endSaveRun();
        fs::remove_all(dir_);
    }

    fs::path path(const std::string& name = kSave) const { return dir_ / name; }

    // What the file holds once the writer has written every save made so far.
    Bytes readFile(const std::string& name = kSave) const {
        // Without this the file might still hold the state before the latest save.
        common::flushSaves();
        // A missing file cannot be opened and reads as an empty vector, so tests that care check
        // the size or existence too.
        std::ifstream in(path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const Bytes& bytes, const std::string& name = kSave) const {
        // Does not wait for the writer: a save still pending could replace these bytes, so flush
        // first, as readFile does.
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // The bytes a save of the distinctive state produces.
    Bytes distinctiveFile() {
        // Leaves the distinctive values in memory as well, which callers use to take a snapshot of
        // what was saved.
        distinctiveGame();
        common::saveGameData(kSave);
        return readFile();
    }

    fs::path dir_;
};

TEST_F(SaveFile, FirstLaunchWritesTheFreshGame) {
    // With no file present, loading itself saves the current state.
    common::loadGameData(kSave);
    const Bytes file = readFile();
    ASSERT_EQ(file.size(), 682u);
    EXPECT_EQ(readBigEndian(file, 12, 4), 1) << "RoundIDMax";
    for (int c = 0; c < 3; ++c) EXPECT_EQ(readBigEndian(file, 34 + 4 * c, 4), 1) << "RoundMax";
    EXPECT_EQ(file[32], 1) << "fristdl";
    EXPECT_EQ(file[33], 1) << "xinshou";
    for (int n = 0; n < 45; ++n)
        EXPECT_EQ(readBigEndian(file, 318 + 8 * n, 8), isGoldRoundIndex(n) ? 0 : -1) << n;
    EXPECT_EQ(file[678], 0);
    EXPECT_EQ(file[679], 0);
    EXPECT_FALSE(fs::exists(path("duv_data.bin.bad")));

    // Read back: the same fresh game.
    const std::vector<int64_t> before = snapshot();
    distinctiveGame();
    freshGame();
    // Gold and props are spoiled after the reset, so the 500 and 2 expected below can only come
    // from the file.
    m_lgold = 0;
    for (int& p : prop_num) p = 0;
    common::loadGameData(kSave);
    EXPECT_EQ(m_lgold, 500);
    for (int p : prop_num) EXPECT_EQ(p, 2);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SaveFile, EveryVariableSurvivesARoundTrip) {
    const Bytes file = distinctiveFile();
    ASSERT_EQ(file.size(), 682u);
    EXPECT_EQ(file[678], 0);
    EXPECT_EQ(file[679], 0);
    // Checks the raw bytes, since a mistake made alike in writing and reading would pass a round
    // trip.
    EXPECT_EQ(Bytes(file.begin() + 318, file.begin() + 326), Bytes(8, 0xFF)) << "m_lTime[0] = -1";
    const std::vector<int64_t> saved = snapshot();

    // Without this reset the old values would still be in memory, and a load that did nothing
    // would pass.
    freshGame();
    common::loadGameData(kSave);
    const std::vector<Field> fields = layout();
    const std::vector<int64_t> loaded = snapshot();
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(loaded[i], saved[i]) << fields[i].name;
    EXPECT_FALSE(fs::exists(path("duv_data.bin.bad")));
}

TEST_F(SaveFile, GoldAndPropsAreStoredDisguisedButReadBackExactly) {
    for (int gold : {0, 1, 999999999}) {
        m_lgold = gold;
        prop_num[0] = 0;
        common::saveGameData(kSave);
        const Bytes file = readFile();
        // The stored number must differ from the real one, even for zero.
        EXPECT_NE(readBigEndian(file, 0, 8), gold);
        // A value never saved here, so the load has to replace it.
        m_lgold = -5;
        common::loadGameData(kSave);
        EXPECT_EQ(m_lgold, gold);
        EXPECT_EQ(prop_num[0], 0);
    }
}

// A file shorter than the layout: the fields it holds in full are read, the others keep
// their fresh values, and the file is kept as .bad.
class ShortFile : public SaveFile, public testing::WithParamInterface<int> {};

// A cut file is repaired in memory only: the save keeps its cut bytes until the next save, and a
// copy lies beside it.
TEST_P(ShortFile, KeepsFreshValuesOfFieldsItDoesNotHold) {
    const int length = GetParam();
    const Bytes full = distinctiveFile();
    const std::vector<int64_t> fromFile = snapshot();
    freshGame();
    const std::vector<int64_t> fresh = snapshot();
    const Bytes cut(full.begin(), full.begin() + length);
    writeFile(cut);

    common::loadGameData(kSave);
    const std::vector<Field> fields = layout();
    const std::vector<int64_t> loaded = snapshot();
    for (size_t i = 0; i < fields.size(); ++i) {
        // A field counts only when its last byte is there. With 11 bytes m_lgold (0 to 7) is read,
        // but MaxFindNum would end at 12 and stays fresh.
        const bool held = fields[i].offset + fields[i].size <= length;
        EXPECT_EQ(loaded[i], held ? fromFile[i] : fresh[i]) << fields[i].name << " at " << length;
    }
    EXPECT_EQ(readFile("duv_data.bin.bad"), cut);
    EXPECT_EQ(readFile(), cut) << "loading alone does not rewrite the save";
}

// Lengths at or next to field borders: 8 just completes the gold, 45 lacks the last byte of
// RoundMax[2], 290 ends exactly after roundstar, and 681 lacks only gkzhong. Length 0 is an empty
// file, which is treated as damaged and not as missing.
INSTANTIATE_TEST_SUITE_P(SaveFile, ShortFile,
                         testing::Values(0, 1, 7, 8, 11, 33, 45, 290, 677, 680, 681));

// A save longer than its layout is a damaged save: kept whole as the .bad copy, loaded
// from its first 682 bytes when they are a clean save (else the fresh game stays), told
// once as a mended save, and written at its own length by the next save.
TEST_F(SaveFile, ALongerFileIsADamagedSaveKeptAndLoadedFromItsLayout) {
    struct Case {
        const char* what;
        size_t extra;  // bytes after the layout
        bool cleanLayout;
    };
    const Case cases[] = {
        {"one byte more", 1, true},
        {"a kilobyte more", 1024 - 682, true},
        {"50 MB", 50u << 20, true},
        {"a layout that needs mending", 18, false},
    };
    freshGame();
    const std::vector<int64_t> fresh = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        common::beginSaveRun(kSave);
        stage::clearMessageBoxRecord();
        fs::remove(path("duv_data.bin.bad"));
        Bytes file = distinctiveFile();
        const std::vector<int64_t> saved = snapshot();
        if (!c.cleanLayout) file[12 + 3] = 9;  // RoundIDMax 9
        file.resize(file.size() + c.extra, 0x5A);
        writeFile(file);
        for (int load = 0; load < 2; ++load) {
            freshGame();
            common::loadGameData(kSave);
            EXPECT_EQ(snapshot(), c.cleanLayout ? saved : fresh);
        }
        EXPECT_EQ(readFile("duv_data.bin.bad"), file) << "the damaged file, whole";
        EXPECT_EQ(save_test::messages(),
                  std::vector<std::string>{"提示: 游戏进度文件已损坏并已修复，原文件保存在：" +
                                           path("duv_data.bin.bad").string()});
        common::saveGameData(kSave);
        EXPECT_EQ(readFile().size(), 682u);
    }
}
// A hand-edited save: every value is brought into its range.
struct OutOfRangeCase {
    const char* field;
    int64_t stored;
    int64_t loaded;
};

// Shown in the test listing instead of the case's raw bytes.
void PrintTo(const OutOfRangeCase& c, std::ostream* os) {
    *os << c.field << " stored " << c.stored << " loads as " << c.loaded;
}

class OutOfRange : public SaveFile, public testing::WithParamInterface<OutOfRangeCase> {};

// Changes one field of an otherwise valid save, so the expected value and the .bad copy are due to
// that field alone.
TEST_P(OutOfRange, IsBroughtIntoRange) {
    const OutOfRangeCase& c = GetParam();
    Bytes file = distinctiveFile();
    const std::vector<Field> fields = layout();
    // Points into the local list, which therefore has to stay alive until the last check.
    const Field* field = nullptr;
    for (const Field& f : fields)
        if (f.name == c.field) field = &f;
    ASSERT_NE(field, nullptr) << c.field;
    writeBigEndian(file, field->offset, field->size, c.stored);
    writeFile(file);

    freshGame();
    common::loadGameData(kSave);
    EXPECT_EQ(field->value(), c.loaded);
    EXPECT_EQ(readFile("duv_data.bin.bad"), file) << "the damaged file is kept";
}

// Values just outside a limit go to the nearest allowed one. For m_lTime the round decides: index
// 0 is no gold round and returns to -1, while 3 and 39 are gold rounds, where a negative time
// becomes 0.
INSTANTIATE_TEST_SUITE_P(
    SaveFile, OutOfRange,
    testing::Values(OutOfRangeCase{"RoundIDMax", 0, 1}, OutOfRangeCase{"RoundIDMax", 5, 4},
                    OutOfRangeCase{"RoundMax[1]", -3, 1}, OutOfRangeCase{"RoundMax[2]", 17, 16},
                    OutOfRangeCase{"roundstar[44]", 4, 3}, OutOfRangeCase{"roundstar[0]", -1, 0},
                    OutOfRangeCase{"jn_level[10]", 6, 5},
                    OutOfRangeCase{"jn_level[3]", INT32_MIN, 0}, OutOfRangeCase{"dl_date", 0, 1},
                    OutOfRangeCase{"dl_date", 8, 7}, OutOfRangeCase{"dl_month", 13, 12},
                    OutOfRangeCase{"dl_day", 32, 31}, OutOfRangeCase{"dl_day", -1, 0},
                    OutOfRangeCase{"dl_year", -2026, 0}, OutOfRangeCase{"dl_gold[6]", 500, 499},
                    OutOfRangeCase{"dl_gold[0]", -50, 0}, OutOfRangeCase{"MaxFindNum", -1, 0},
                    OutOfRangeCase{"m_lTime[0]", 1798761600000LL, -1},
                    OutOfRangeCase{"m_lTime[3]", -1, 0},
                    OutOfRangeCase{"m_lTime[39]", INT64_MIN, 0}, OutOfRangeCase{"fristdl", 7, 1}),
    [](const auto& info) {
        // The test library wants unique names without brackets. The index separates cases of the
        // same field, and "RoundMax[1]" as case 2 becomes "RoundMax_1__2".
        std::string name = std::string(info.param.field) + "_" + std::to_string(info.index);
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A mended save is told once per run: that it was damaged and repaired, and where the
// damaged file was kept; when it could not be kept, the message does not claim it was.
TEST_F(SaveFile, ARepairedSaveIsToldOnceWithWhereTheCopyIs) {
    Bytes damaged = distinctiveFile();
    // RoundIDMax starts at offset 12 with its highest byte first, so offset 15 is its lowest byte.
    // The limit of 4 replaces the 9.
    damaged[12 + 3] = 9;  // RoundIDMax 9
    const std::string kept = path("duv_data.bin.bad").string();
    for (const bool copyCanBeKept : {true, false}) {
        SCOPED_TRACE(copyCanBeKept ? "the copy is kept" : "the copy cannot be kept");
        // Starts a new run, since the message is given once per run and the second case needs its
        // own.
        common::beginSaveRun(kSave);
        stage::clearMessageBoxRecord();
        fs::remove_all(kept);
        if (!copyCanBeKept) fs::create_directory(kept);  // nothing can be renamed over it
        writeFile(damaged);
        // The second load must repair the values again but add no second message.
        for (int load = 0; load < 2; ++load) {
            freshGame();
            common::loadGameData(kSave);
            EXPECT_EQ(RoundIDMax, 4);
        }
        const std::string told = copyCanBeKept
                                     ? "提示: 游戏进度文件已损坏并已修复，原文件保存在：" + kept
                                     : "提示: 游戏进度文件已损坏并已修复：" + path().string();
        EXPECT_EQ(save_test::messages(), std::vector<std::string>{told});
        EXPECT_EQ(fs::is_regular_file(kept), copyCanBeKept);
    }

    // A clean save says nothing.
    common::beginSaveRun(kSave);
    stage::clearMessageBoxRecord();
    distinctiveFile();
    common::loadGameData(kSave);
    EXPECT_TRUE(save_test::messages().empty());
}

TEST_F(SaveFile, RawGoldAndPropsOutsideTheirRangeAreClamped) {
    // The raw numbers are disguised; find the disguise from a save of zeros.
    m_lgold = 0;
    for (int& p : prop_num) p = 0;
    common::saveGameData(kSave);
    Bytes file = readFile();
    // The raw forms of zero serve as base: the test reaches -1 or 100 by moving the raw number by
    // as much, without knowing the disguise.
    const int64_t goldZero = readBigEndian(file, 0, 8);
    const int64_t propZero = readBigEndian(file, 46, 4);

    writeBigEndian(file, 0, 8, goldZero - 1);     // gold -1
    writeBigEndian(file, 46, 4, propZero + 100);  // 100 of prop 0
    writeBigEndian(file, 50, 4, propZero - 1);    // -1 of prop 1
    writeBigEndian(file, 54, 4, INT32_MAX);       // whatever that means
    writeFile(file);
    common::loadGameData(kSave);
    EXPECT_EQ(m_lgold, 0);
    EXPECT_EQ(prop_num[0], 99);
    EXPECT_EQ(prop_num[1], 0);
    EXPECT_GE(prop_num[2], 0);
    EXPECT_LE(prop_num[2], 99);

    // Gold so large that adding a round's reward would overflow is capped far below that.
    writeBigEndian(file, 0, 8, goldZero + INT32_MAX - goldZero);
    writeFile(file);
    common::loadGameData(kSave);
    EXPECT_GE(m_lgold, 0);
    // Leaves room to add a million before the 32-bit limit is reached.
    EXPECT_LE(m_lgold, INT32_MAX - 1000000);
}

TEST_F(SaveFile, SavingLeavesNoTemporaryAndTellsTheListener) {
    std::vector<std::pair<std::string, bool>> heard;
    // Holds a reference to a local list; TearDown removes the listener before the next test.
    common::saveListener = [&heard](const std::string& p, bool ok) { heard.emplace_back(p, ok); };
    distinctiveFile();
    distinctiveFile();  // the same bytes again: nothing to write, nothing told
    EXPECT_EQ(readFile().size(), 682u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // A folder is listed in no fixed order. The lock file belongs to the run still in progress, so
    // it is expected here.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{kSave, std::string(kSave) + ".lock"}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, path().string());
    EXPECT_TRUE(heard[0].second);
}

TEST_F(SaveFile, AnUnchangedSaveIsNotWrittenAgainUnlessTheFileWentAway) {
    // The inode number tells whether the file was replaced: it stays the same when nothing is
    // written and changes when a new file is renamed over it.
    auto inode = [this] {
        common::flushSaves();
        struct stat st {};
        EXPECT_EQ(stat(path().c_str(), &st), 0);
        return st.st_ino;
    };
    int heard = 0;
    // A failure adds 100, so it cannot pass for the single success expected.
    common::saveListener = [&heard](const std::string&, bool ok) { heard += ok ? 1 : 100; };
    common::saveGameData(kSave);
    const ino_t first = inode();
    common::saveGameData(kSave);
    EXPECT_EQ(inode(), first) << "same bytes: the file was left alone";
    EXPECT_EQ(heard, 1) << "only a save that wrote the file is told";

    m_lgold += 1;
    common::saveGameData(kSave);
    // The old file exists until the rename, so the new one cannot have been given the same inode
    // number.
    EXPECT_NE(inode(), first) << "new bytes: a new file renamed over the old";

    fs::remove(path());
    // Memory has not changed since the last save; only the missing file causes this write.
    common::saveGameData(kSave);
    EXPECT_EQ(readFile().size(), 682u) << "a vanished file is written again";
}

TEST_F(SaveFile, AFailedWriteKeepsTheOldSaveAndSaysWhy) {
    // The temporary file cannot be made: its path is longer than the system takes, while
    // the save's own path is not.
    const fs::path deep = save_test::folderTooLongForTheTemporary(dir_);
    // The run keeps the lock it took in the test's own folder: the lock file's path
    // there would be too long as well.
    stage::Files::instance().setWritablePath(deep.string() + "/");
    const fs::path save = deep / kSave;
    // Not a valid save, but nothing loads it here; the bytes only have to come through the failed
    // write unchanged.
    const Bytes old = {1, 2, 3, 4};
    save_test::writeBytes(save, old);
    // Starts as true, so the false expected below proves that the listener was called.
    bool lastWritten = true;
    common::saveListener = [&lastWritten](const std::string&, bool ok) { lastWritten = ok; };

    m_lgold = 1;
    testing::internal::CaptureStdout();
    common::saveGameData(kSave);
    // Must come before the capture ends, since the failure is reported while the writer works.
    common::flushSaves();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "writeFileData(" + save.string() +
                       ") error fopen fail \n [message] 提示: "
                       "游戏进度保存失败，稍后会再试：" +
                       save.string() + "\n");
    EXPECT_FALSE(lastWritten);
    EXPECT_EQ(save_test::readBytes(save), old);
    // Writing directly reports the failure through its return value.
    EXPECT_FALSE(common::writeSaveData(kSave, const_cast<char*>("x"), 1));
    EXPECT_EQ(m_lgold, 1) << "the state in memory is unchanged";
}

TEST_F(SaveFile, PathsAndRemoval) {
    // A leading slash in the name makes no difference to the resulting path.
    EXPECT_EQ(common::getWriteableFullPath("/duv_data.bin"), path().string());
    EXPECT_EQ(common::getWriteableFullPath("duv_data.bin"), path().string());
    EXPECT_EQ(common::readSaveData(kSave), nullptr) << "no file yet";

    common::saveGameData(kSave);
    // Saving only hands the work over; reading at once could still find no file.
    common::flushSaves();
    ByteBuffer* whole = common::readSaveData(kSave);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getCapacity(), 682);
    // The caller owns the buffer that readSaveData returns.
    delete whole;

    testing::internal::CaptureStdout();
    common::removeSaveData(kSave);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Removed   " + path().string() + ".\n ");
    EXPECT_FALSE(fs::exists(path()));
}

}  // namespace
