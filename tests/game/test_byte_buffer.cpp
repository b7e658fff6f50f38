// The byte buffer: big-endian encodings, position and limit rules, guarded writes that
// stop the program, and unchecked access that never leaves the block.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "save/ByteBuffer.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies from the start of the block up to the position, so it shows what was written only while
// the position still stands after the last byte. After a flip or rewind it gives an empty list.
Bytes written(ByteBuffer& b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.getBuffer());
    return Bytes(p, p + b.getPosition());
}

// One value tied to its exact bytes. Writer and reader are each held to the listed bytes and not
// just to each other, so a mistake made the same way in both, such as a swapped byte order, still
// fails.
struct EncodingCase {
    const char* name;
    std::function<void(ByteBuffer&)> write;
    Bytes bytes;
    // Reads the value back from a buffer holding `bytes` and checks it.
    std::function<void(ByteBuffer&)> readBack;
};

// Shown in the test listing instead of the case's raw bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class Encoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(Encoding, WritesTheseBytesAndReadsThemBack) {
    const EncodingCase& c = GetParam();
    // Room for every row: the longest take 12 bytes, and a guarded write past the limit would end
    // the whole test program.
    ByteBuffer out(64);
    c.write(out);
    EXPECT_EQ(written(out), c.bytes);

    // The case is const and the buffer takes a plain char pointer, so the reader works on a copy,
    // which lives until the checks are done.
    Bytes copy = c.bytes;
    ByteBuffer in(reinterpret_cast<char*>(copy.data()), 0, static_cast<int>(copy.size()));
    c.readBack(in);
    // For utf_empty this is the check that shows the length was read: the string stays as it was,
    // and only the position, now 2, has changed.
    EXPECT_EQ(in.getPosition(), static_cast<int>(c.bytes.size())) << "reader must consume exactly";
}

const EncodingCase kEncodings[] = {
    {"int",
     [](ByteBuffer& b) { b.putInt(0x01020304); },
     {1, 2, 3, 4},
     [](ByteBuffer& b) { EXPECT_EQ(b.getInt(), 0x01020304); }},
    {"int_min",
     [](ByteBuffer& b) { b.putInt(INT_MIN); },
     {0x80, 0, 0, 0},
     [](ByteBuffer& b) { EXPECT_EQ(b.getInt(), INT_MIN); }},
    {"negative_int",
     [](ByteBuffer& b) { b.putInt(-2); },
     {0xFF, 0xFF, 0xFF, 0xFE},
     [](ByteBuffer& b) { EXPECT_EQ(b.getInt(), -2); }},
    {"long_minus_one", [](ByteBuffer& b) { b.putLong(-1); }, Bytes(8, 0xFF),
     [](ByteBuffer& b) { EXPECT_EQ(b.getLong(), -1); }},
    {"long_full_width",
     [](ByteBuffer& b) { b.putLong(0x0102030405060708LL); },
     {1, 2, 3, 4, 5, 6, 7, 8},
     [](ByteBuffer& b) { EXPECT_EQ(b.getLong(), 0x0102030405060708LL); }},
    {"long_high_bit_in_low_word",
     [](ByteBuffer& b) { b.putLong(0x80000000LL); },
     {0, 0, 0, 0, 0x80, 0, 0, 0},
     [](ByteBuffer& b) { EXPECT_EQ(b.getLong(), 0x80000000LL); }},
    {"short",
     [](ByteBuffer& b) { b.putShort(-2); },
     {0xFF, 0xFE},
     [](ByteBuffer& b) { EXPECT_EQ(b.getShort(), -2); }},
    {"float",
     [](ByteBuffer& b) { b.putFloat(1.0f); },
     {0x3F, 0x80, 0, 0},
     [](ByteBuffer& b) { EXPECT_EQ(b.getFloat(), 1.0f); }},
    {"negative_float",
     [](ByteBuffer& b) { b.putFloat(-2.5f); },
     {0xC0, 0x20, 0, 0},
     [](ByteBuffer& b) { EXPECT_EQ(b.getFloat(), -2.5f); }},
    {"bytes_and_bools",
     [](ByteBuffer& b) {
         b.putByte(0xAB);
         b.put(0x1234);  // low byte only
         b.putBoolean(true);
         b.putBoolean(false);
     },
     {0xAB, 0x34, 1, 0},
     [](ByteBuffer& b) {
         // Where char is signed, 0xAB comes back as -85. The cast turns the expected value the
         // same way; a bare 0xAB would be compared as 171.
         EXPECT_EQ(b.getByte(), static_cast<char>(0xAB));
         EXPECT_EQ(b.get(), 0x34);
         EXPECT_TRUE(b.getBoolean());
         EXPECT_FALSE(b.getBoolean());
     }},
    {"utf_abc",
     [](ByteBuffer& b) { b.putUTF("abc"); },
     {0, 3, 'a', 'b', 'c'},
     [](ByteBuffer& b) { EXPECT_EQ(b.getUTF(), "abc"); }},
    {"utf_string_object",
     [](ByteBuffer& b) { b.putUTF(std::string("\xE9\x87\x91")); },
     {0, 3, 0xE9, 0x87, 0x91},
     [](ByteBuffer& b) { EXPECT_EQ(b.getUTF(), "\xE9\x87\x91"); }},
    {"utf_empty",
     [](ByteBuffer& b) { b.putUTF(""); },
     {0, 0},
     [](ByteBuffer& b) {
         // A length of 0 leaves the caller's string alone, so a string that is used again keeps
         // its old text after an empty one is read.
         std::string keep = "unchanged";
         b.getUTF(keep);
         EXPECT_EQ(keep, "unchanged");
     }},
    {"int_array",
     [](ByteBuffer& b) {
         // An array is a four-byte count followed by its elements, each in its own width: 4 + 2 *
         // 4 = 12 bytes here.
         b.putArray(std::vector<int>{7, 8});
     },
     {0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 8},
     [](ByteBuffer& b) {
         std::vector<int> v;
         b.getArray(v);
         EXPECT_EQ(v, (std::vector<int>{7, 8}));
     }},
    {"short_array",
     [](ByteBuffer& b) { b.putArray(std::vector<short>{-1}); },
     {0, 0, 0, 1, 0xFF, 0xFF},
     [](ByteBuffer& b) {
         std::vector<short> v;
         b.getArray(v);
         EXPECT_EQ(v, (std::vector<short>{-1}));
     }},
    {"long_array",
     [](ByteBuffer& b) { b.putArray(std::vector<long long>{1}); },
     {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
     [](ByteBuffer& b) {
         std::vector<long long> v;
         b.getArray(v);
         EXPECT_EQ(v, (std::vector<long long>{1}));
     }},
    {"byte_and_bool_arrays",
     [](ByteBuffer& b) {
         // Two arrays back to back: the second reads correctly only if the first takes exactly its
         // 4 + 2 = 6 bytes.
         b.putArray(std::vector<unsigned char>{9, 200});
         b.putArray(std::vector<bool>{true, false});
     },
     {0, 0, 0, 2, 9, 200, 0, 0, 0, 2, 1, 0},
     [](ByteBuffer& b) {
         std::vector<unsigned char> bytes;
         std::vector<bool> bools;
         b.getArray(bytes);
         b.getArray(bools);
         EXPECT_EQ(bytes, (std::vector<unsigned char>{9, 200}));
         EXPECT_EQ(bools, (std::vector<bool>{true, false}));
     }},
    {"string_array",
     [](ByteBuffer& b) {
         // Each element carries its own two-byte length after the array's count, so "x" takes
         // three bytes and the empty string two: 4 + 3 + 2 = 9.
         b.putArray(std::vector<std::string>{"x", ""});
     },
     {0, 0, 0, 2, 0, 1, 'x', 0, 0},
     [](ByteBuffer& b) {
         std::vector<std::string> v;
         b.getArray(v);
         EXPECT_EQ(v, (std::vector<std::string>{"x", ""}));
     }},
    {"raw_bytes_with_offset",
     [](ByteBuffer& b) { b.put("xyzw", 1, 2); },
     {'y', 'z'},
     [](ByteBuffer& b) {
         // The offset 1 counts in the destination, not in the buffer. The zeros around the two
         // bytes end the string for the comparison below.
         char out[4] = {};
         b.get(out, 1, 2);
         EXPECT_STREQ(out + 1, "yz");
     }},
};

// The case names become part of the test names, so each must be unique in its table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ByteBuffer, Encoding, testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ByteBuffer, SetIntAtWritesInPlaceWithoutMovingThePosition) {
    ByteBuffer b(8);
    b.putInt(0);
    b.putInt(0);
    // Index 2 is a byte index, not an element number: the value covers bytes 2 to 5, the end of
    // the first int and the start of the second.
    b.setIntAt(0x0A0B0C0D, 2);
    EXPECT_EQ(b.getPosition(), 8);
    EXPECT_EQ(written(b), (Bytes{0, 0, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0}));
    EXPECT_EQ(readIntFromBuffer(reinterpret_cast<unsigned char*>(b.getBuffer()), 2), 0x0A0B0C0D);
}

TEST(ByteBuffer, FlipRemainingAndCompact) {
    ByteBuffer b(16);
    for (int i = 0; i < 10; ++i) b.putByte(static_cast<unsigned char>(i));
    // The limit takes the old position, 10, and the position goes back to 0, so just the written
    // bytes are left to read.
    b.flip();
    EXPECT_EQ(b.getPosition(), 0);
    EXPECT_EQ(b.getLimit(), 10);
    EXPECT_EQ(b.remaining(), 10);
    b.getInt();
    // The int read took bytes 0 to 3. The six unread ones move to the front, the position lands
    // after them and the limit opens to the full 16, ready for more writes.
    b.compact();
    EXPECT_EQ(b.getPosition(), 6);
    EXPECT_EQ(b.getLimit(), 16);
    EXPECT_EQ(written(b), (Bytes{4, 5, 6, 7, 8, 9}));

    b.rewind();
    EXPECT_EQ(b.getPosition(), 0);
    EXPECT_EQ(b.getLimit(), 16);
    b.setPosition(3);
    b.clear();
    EXPECT_EQ(b.getPosition(), 0);
    EXPECT_EQ(b.getLimit(), 16);
}

TEST(ByteBuffer, CheckedReadsStopAtTheLimit) {
    char src[] = {5, 6, 7};
    ByteBuffer b(src, 0, 3);
    b.setPosition(2);
    char out[2] = {9, 9};
    b.get(out, 2);  // needs 2, only 1 left before the limit: nothing happens
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(b.getPosition(), 2);
    EXPECT_EQ(b.get(), 7);
    EXPECT_EQ(b.get(), 0);  // at the limit: 0 and the position stays
    EXPECT_EQ(b.getPosition(), 3);
}

TEST(ByteBuffer, UncheckedAccessPastTheBlockReadsZerosAndDropsWrites) {
    char src[] = {0x11, 0x22};
    ByteBuffer b(src, 0, 2);
    // Unchecked reads move the position by their full width even outside the block: 1 + 4 = 5
    // after the int. The one real byte is the highest of the four, hence 0x22000000.
    b.setPosition(1);
    EXPECT_EQ(b.getInt(), 0x22000000);  // one byte inside the block, three outside
    EXPECT_EQ(b.getPosition(), 5);
    EXPECT_EQ(b.getLong(), 0);
    EXPECT_EQ(b.getShort(), 0);
    EXPECT_FALSE(b.getBoolean());
    EXPECT_EQ(b.getUTF(), "");

    // These puts do not stop the program at the limit as putInt does. The position still counts
    // the dropped bytes: 1 + 4 + 1 = 6 in a block of two.
    ByteBuffer w(2);
    w.putByte(1);
    w.putFloat(1.0f);  // first byte 0x3F lands, the rest is dropped
    w.putBoolean(true);
    EXPECT_EQ(w.getPosition(), 6);
    EXPECT_EQ(static_cast<unsigned char>(w.getBuffer()[1]), 0x3F);

    ByteBuffer neg(4);
    neg.setPosition(-3);
    neg.putByte(7);  // before the block: dropped
    EXPECT_EQ(neg.getByte(), 0);
    EXPECT_EQ(neg.getPosition(), -1);
}

TEST(ByteBuffer, DamagedArrayCountsStayInsideTheBlock) {
    // After the count, four bytes are left. They hold one int at most, or two strings at most, as
    // each string needs two bytes for its length.
    for (int count : {-1, INT_MIN, INT_MAX}) {
        ByteBuffer b(8);
        b.putInt(count);
        b.putInt(42);
        b.rewind();
        std::vector<int> v;
        b.getArray(v);
        EXPECT_LE(v.size(), 1u) << "count " << count;
        std::vector<std::string> s;
        // The first getArray moved the position, so the same count has to be read again from the
        // start.
        b.rewind();
        b.getArray(s);
        EXPECT_LE(s.size(), 2u) << "count " << count;
    }
    ByteBuffer b(4);
    std::vector<unsigned char> v;
    // Here the caller gives the count, so none is read from the block.
    b.getArray(v, 3);
    EXPECT_EQ(v.size(), 3u);
}

TEST(ByteBuffer, DeleteBytesClosesTheGap) {
    ByteBuffer b(8);
    for (int i = 1; i <= 6; ++i) b.putByte(static_cast<unsigned char>(i));
    // Removes two bytes from index 1, the values 2 and 3. The bytes after them move down and the
    // position drops from 6 to 4.
    b.deleteBytes(1, 2);
    EXPECT_EQ(b.getPosition(), 4);
    EXPECT_EQ(written(b), (Bytes{1, 4, 5, 6}));

    ByteBuffer tail(8);
    for (int i = 1; i <= 4; ++i) tail.putByte(static_cast<unsigned char>(i));
    tail.deleteBytes(2, 2);  // reaches the position: zeroed, nothing to move
    EXPECT_EQ(tail.getPosition(), 2);
    EXPECT_EQ(static_cast<int>(tail.getBuffer()[2]), 0);
    // The full length is taken off the position with no lower bound: 2 - 100 = -98.
    tail.deleteBytes(6, 100);  // past the block: only the position moves
    EXPECT_EQ(tail.getPosition(), -98);
}

TEST(ByteBuffer, ToByteArrayCopiesUpToThePosition) {
    ByteBuffer b(8);
    b.putShort(0x0102);
    char* copy = b.toByteArray();
    // Changing the buffer after the copy shows that the copy has its own memory, which the caller
    // must free with delete[].
    b.getBuffer()[0] = 9;
    EXPECT_EQ(copy[0], 1);
    EXPECT_EQ(copy[1], 2);
    delete[] copy;
}

// A guarded write that does not fit prints where it happened and stops the program,
// in release builds too.
struct OverflowCase {
    const char* name;
    std::function<void()> run;
    const char* message;
};

void PrintTo(const OverflowCase& c, std::ostream* os) {
    *os << c.name;
}

class Overflow : public testing::TestWithParam<OverflowCase> {};

TEST_P(Overflow, PrintsAndStops) {
    // This style starts the test program afresh for the child process, which then runs this test
    // from its beginning up to the death statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The macro matches only what the child writes to standard error, so standard output is sent
    // there first. That happens in the child alone, and the parent's output is left as it was.
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the message goes to standard output
            GetParam().run();
        },
        GetParam().message);  // no regex characters in it
}

// Each message gives the place, the length and the limit at the moment of refusal. In utf_too_long
// the two length bytes fit, then three characters at position 2 would end at 5, past the limit of
// 4.
const OverflowCase kOverflows[] = {
    {"fifth_int_of_sixteen",
     [] {
         ByteBuffer b(16);
         for (int i = 0; i < 5; ++i) b.putInt(i);
     },
     "error ------------position=16,len=4,limit=16\n"},
    {"long_past_flipped_limit",
     [] {
         // The flip lowers the limit to 4, so the long is refused although the block itself has 16
         // bytes.
         ByteBuffer b(16);
         b.putInt(1);
         b.flip();
         b.putLong(1);
     },
     "error ------------position=0,len=8,limit=4\n"},
    {"short_in_empty_buffer", [] { ByteBuffer(0).putShort(1); },
     "error ------------position=0,len=2,limit=0\n"},
    {"bulk_put", [] { ByteBuffer(3).put("abcd", 0, 4); },
     "error ------------position=0,len=4,limit=3\n"},
    {"utf_too_long", [] { ByteBuffer(4).putUTF("abc"); },
     "error ------------position=2,len=3,limit=4\n"},
    {"set_int_at", [] { ByteBuffer(8).setIntAt(1, 5); },
     "error ------------index=5,len=4,limit=8\n"},
};

INSTANTIATE_TEST_SUITE_P(ByteBuffer, Overflow, testing::ValuesIn(kOverflows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
