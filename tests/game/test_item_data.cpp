// The item data readers over bytes, and what a round start leaves in the containers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/ItemData.h"
#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "save/common.h"
#include "stage/files.h"
#include "stage/ref.h"

namespace {

// An item kind reduced to its category indices, so a whole table can be compared with a literal
// list. The defaulted equality is what lets EXPECT_EQ compare two vectors of kinds.
struct Kind {
    std::vector<int> categories;
    bool operator==(const Kind&) const = default;
};

// The readers write into containers in common that outlive a test, so the fixture empties them
// before and after each one. The helpers feed text to a reader and copy the results out as plain
// vectors.
class ItemData : public ::testing::Test {
  protected:
    void SetUp() override { clear(); }
    void TearDown() override {
        clear();
        stage::AutoreleasePool::drain();  // no stage runs here to drain it each frame
    }
    // Tests that read several texts in a loop also call this between them, so that each text is
    // judged by its own results alone.
    static void clear() {
        releaseItemKinds();
        for (std::vector<int>& kinds : common::m_vTypeToPic) kinds.clear();
        for (std::vector<int>& column : common::shuju) column.clear();
    }
    static void table(const std::string& text) { readMasterTable(text.data(), text.size()); }
    static void layout(const std::string& text) { readLayout(text.data(), text.size()); }
    // A kind's position in the result is its line in the table, counted from 0; typeList holds
    // these same positions.
    static std::vector<Kind> kinds() {
        std::vector<Kind> out;
        for (AllWuPin* kind : common::m_vAllWuPin) out.push_back({kind->m_vCategories});
        return out;
    }
    static std::vector<int> typeList(int t) { return common::m_vTypeToPic[t]; }
    // The slots read, as (type, x, y) rows.
    static std::vector<std::vector<int>> slots() {
        std::vector<std::vector<int>> out;
        // The type column sets the number of rows. A slot cut short gives a shorter row instead of
        // an index past the end of a column, so {7, 30} means that no y was read.
        for (size_t i = 0; i < common::shuju[0].size(); ++i) {
            std::vector<int> row;
            for (const std::vector<int>& column : common::shuju) {
                if (i < column.size()) row.push_back(column[i]);
            }
            out.push_back(row);
        }
        return out;
    }
};

TEST_F(ItemData, MasterTableLinesWithAndWithoutCarriageReturnsReadTheSame) {
    // A category index is its code less 101: 131 gives 30 and 134 gives 33. The first field of a
    // line is the slot type whose list receives the kind.
    for (const char* text : {"0,101,131,\n3,131,134,\n", "0,101,131,\r\n3,131,134,\r\n"}) {
        clear();
        table(text);
        EXPECT_EQ(kinds(), (std::vector<Kind>{{{0, 30}}, {{30, 33}}})) << text;
        EXPECT_EQ(typeList(0), (std::vector<int>{0})) << text;
        EXPECT_EQ(typeList(3), (std::vector<int>{1})) << text;
    }
}

TEST_F(ItemData, EmptyLinesAndKindsWithoutCategoriesKeepTheLineNumbers) {
    // A blank line still makes a kind, with no categories and in no type's list, so the kind on
    // the third line is number 2 and the one on the fifth is number 4.
    table("2,\n\n2,150,\n\r\n5,101,101,\n");
    EXPECT_EQ(kinds(), (std::vector<Kind>{{}, {}, {{49}}, {}, {{0, 0}}}));
    EXPECT_EQ(typeList(2), (std::vector<int>{0, 2}));
    EXPECT_EQ(typeList(5), (std::vector<int>{4}));  // a category listed twice stays twice
    // Type 0 is among these because a blank line read as a zero field would be listed there.
    for (int t : {0, 1, 3, 4}) EXPECT_TRUE(typeList(t).empty()) << t;
}

// A line with an unknown slot type still makes its kind, which keeps later numbers in step with
// the lines; it is just listed under no type. Of the codes on the third line only 186 is kept, as
// index 85.
TEST_F(ItemData, UnknownSlotTypesAndCategoryCodesAreSkippedNotNumberedAway) {
    // Slot types 15 and -1 and codes 100 and 187 lie outside the game's tables.
    table("15,101,\n-1,102,\n1,100,187,186,\n14,101,\n");
    EXPECT_EQ(kinds(), (std::vector<Kind>{{{0}}, {{1}}, {{85}}, {{0}}}));
    EXPECT_EQ(typeList(1), (std::vector<int>{2}));
    EXPECT_EQ(typeList(14), (std::vector<int>{3}));
    // The total over all types shows that the kinds of types 15 and -1 were not put into some
    // other list.
    size_t listed = 0;
    for (const std::vector<int>& kinds : common::m_vTypeToPic) listed += kinds.size();
    EXPECT_EQ(listed, 2u);
}

TEST_F(ItemData, ALastLineWithoutALineFeedStillMakesItsKind) {
    table("0,101,\n1,102,");
    EXPECT_EQ(kinds(), (std::vector<Kind>{{{0}}, {{1}}}));
    EXPECT_EQ(typeList(1), (std::vector<int>{1}));
}

TEST_F(ItemData, ReadingStopsAtTheEndOfTheBytesGiven) {
    // Only "0,101" of the buffer is the data: the unfinished field is no category.
    const std::string text = "0,101,131,\n";
    readMasterTable(text.data(), 5);
    EXPECT_EQ(kinds(), (std::vector<Kind>{{}}));
    EXPECT_EQ(typeList(0), (std::vector<int>{0}));
    // Five bytes end just after the comma that closes 30, so type and x are complete and y is
    // absent.
    readLayout("7,30,90,", 5);
    EXPECT_EQ(slots(), (std::vector<std::vector<int>>{{7, 30}}));
}

TEST_F(ItemData, FieldsLongerThanNineCharactersKeepTheirFirstNine) {
    // "0000000003" keeps "000000000": slot type 0. "1010000000000" keeps "101000000",
    // no category code. Nothing overflows, nothing spills into the next field.
    table("0000000003,1010000000000,102,\n");
    EXPECT_EQ(kinds(), (std::vector<Kind>{{{1}}}));
    EXPECT_EQ(typeList(0), (std::vector<int>{0}));
}

// A layout holds only what the round can place: a broken line is said with its number,
// and the slots before it are read.
TEST_F(ItemData, ALayoutLineTheRoundCannotPlaceIsBrokenAndSaidWithItsLine) {
    // The line is counted from 1, blank lines included, and the message is compared word for word.
    struct Case {
        const char* text;
        int line;
        const char* what;
    };
    const Case cases[] = {
        {"4,120,200,\n15,30,90,\n", 2, "slot type 15 is outside 0..14"},
        {"-1,30,90,\n", 1, "slot type -1 is outside 0..14"},
        {"4,120,200,\n\n\n4,-1,90,\n", 4, "x -1 is outside 0..579"},
        {"4,580,90,\n", 1, "x 580 is outside 0..579"},
        {"4,120,\n421,\n", 2, "y 421 is outside 0..420"},
        {"4,120,-7,\n", 1, "y -7 is outside 0..420"},
        {"4,1x0,200,\n", 1, "\"1x0\" is not a number"},
        {"4,abc,200,\n", 1, "\"abc\" is not a number"},
        {"4,,200,\n", 1, "\"\" is not a number"},
        {"4,12 0,200,\n", 1, "\"12 0\" is not a number"},
        {"4,1200000000000,200,", 1, "a field longer than 9 characters"},
    };
    for (const Case& c : cases) {
        clear();
        LayoutProblem problem;
        EXPECT_FALSE(readLayout(c.text, std::strlen(c.text), &problem)) << c.text;
        EXPECT_EQ(problem.line, c.line) << c.text;
        EXPECT_EQ(problem.what, c.what) << c.text;
    }
    clear();
    // The 20 bytes are both lines in full, and the problem argument may be left out. The second
    // slot fails at x 600, before its y, so the y column holds only the first slot's 200.
    EXPECT_FALSE(readLayout("4,120,200,\n5,600,1,\n", 20));
    EXPECT_EQ(common::shuju[2], std::vector<int>{200}) << "the whole slots before the fault";
}

TEST_F(ItemData, ALayoutsEdgesBlanksAndLastLineAreWhole) {
    // These cover the lowest and highest values allowed, blanks around a number, a plus sign,
    // trailing blank lines and a last line without a line feed.
    for (const char* text : {"0,0,0,\n14,579,420,\n", " 4, +120 ,200,\r\n4,1,2,\r\n",
                             "4,120,200,\n\n", "4,120,200,\n  \r\n", "4,120,200,"}) {
        clear();
        LayoutProblem problem;
        EXPECT_TRUE(readLayout(text, std::strlen(text), &problem)) << text << ": " << problem.what;
    }
}

// Every layout of the game reads whole.
TEST_F(ItemData, EveryLayoutFileOfTheGameIsWhole) {
    for (int n : {0, 1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 14, 15}) {
        clear();
        std::vector<uint8_t> bytes;
        const std::string name = "shuju_" + std::to_string(n) + ".txt";
        ASSERT_TRUE(stage::Files::instance().readWhole(name, bytes)) << name;
        LayoutProblem problem;
        EXPECT_TRUE(readLayout(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &problem))
            << name << " line " << problem.line << ": " << problem.what;
        // The y column is the last to be filled for a slot, so its size counts complete slots.
        EXPECT_GT(common::shuju[2].size(), 20u) << name;
    }
}

TEST_F(ItemData, TextAfterALinesLastCommaDoesNotLeakIntoTheNextLine) {
    // If "junk" were carried over, the next type field would begin with letters and no longer read
    // as 4.
    table("3,101,junk\n4,102,\n");
    EXPECT_EQ(kinds(), (std::vector<Kind>{{{0}}, {{1}}}));
    EXPECT_EQ(typeList(4), (std::vector<int>{1}));
}

TEST_F(ItemData, FieldsReadAsAtoiReadsThem) {
    // Leading blanks and a sign; digits up to the first other character; none read as 0.
    table(" 2,+105,106x,abc,\n");
    EXPECT_EQ(kinds(), (std::vector<Kind>{{{4, 5}}}));
    EXPECT_EQ(typeList(2), (std::vector<int>{0}));
}

TEST_F(ItemData, LayoutLineFeedsAreIgnoredWhereverTheyStand) {
    const std::vector<std::vector<int>> want = {{4, 120, 200}, {7, 30, 90}};
    // In the third text a line feed splits a number: "12" and "0" still join to 120.
    for (const char* text : {"4,120,200,\n7,30,90,", "4,120,200,7,30,90,",
                             "4,12\n0,\n200,7,\n30,90,\n", "4,120,200,\r\n7,30,90,\r\n"}) {
        clear();
        layout(text);
        EXPECT_EQ(slots(), want) << text;
    }
}

TEST_F(ItemData, EveryRoundStartReadsTheDataAfreshAndSetsTheTargetSlots) {
    GameHarness game;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(stage::Files::instance().readWhole(
        stage::Files::instance().fullPathForFilename("zongbiao.txt"), bytes));
    size_t lines = 0;
    for (uint8_t b : bytes) lines += b == '\n';

    // Two starts in a row show that the second replaces the kinds: if it added to them, the count
    // would be twice the lines.
    for (int round : {2, 3}) {
        game.startRound(1, round);
        EXPECT_EQ(common::m_vAllWuPin.size(), lines) << round;
        size_t listed = 0;
        for (const std::vector<int>& kinds : common::m_vTypeToPic) listed += kinds.size();
        // A kind is listed under one slot type at most, so the lists together cannot exceed the
        // lines.
        EXPECT_LE(listed, lines);
        EXPECT_GT(listed, 0u);
        // Each target slot is a pair: the category sought and how many are still to be found.
        for (const std::vector<int>& slot : common::m_vfind) EXPECT_EQ(slot.size(), 2u);
        // One name per category index, 0 to 85, matching codes 101 to 186. The ASSERT stops the
        // test before the lookups below could index past the end.
        ASSERT_EQ(common::m_vInfoName.size(), 86u);
        EXPECT_EQ(common::m_vTypeNum.size(), 86u);
        // The layout columns are only a stopover: by the end of a round start they are empty
        // again.
        for (const std::vector<int>& column : common::shuju) EXPECT_TRUE(column.empty());
    }
    EXPECT_EQ(common::m_vInfoName[0], "人");
    EXPECT_EQ(common::m_vInfoName[36], "会飞的东西");
    EXPECT_EQ(common::m_vInfoName[85], "船");
    // Two categories may share a name, so a name does not identify a category; the index does.
    EXPECT_EQ(common::m_vInfoName[6], common::m_vInfoName[60]);
}

}  // namespace
