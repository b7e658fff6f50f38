/*
 * Turns numbers, strings and vectors into a flat run of bytes and back, through one position that
 * readers and writers share. After writing, a caller copies the first position bytes out, or calls
 * flip so that readers start at 0 and limit marks the end of the data. Integers and floats wider
 * than a byte go through writeBigEndian and readBigEndian. Strings carry a 2-byte length and
 * vectors a 4-byte element count, but no type is stored, so values must be read in the order and
 * with the types they were written.
 */
#include "save/ByteBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A write that does not fit is a bug in the caller: say where and stop, in every build.
[[noreturn]] void fatalOverflow(const char* what, int at, int len, int limit) {
    std::printf("error ------------%s=%d,len=%d,limit=%d\n", what, at, len, limit);
    // abort need not flush stdio, so without this the message could be lost when stdout goes to a
    // pipe or a file.
    std::fflush(stdout);
    std::abort();
}

// A float's bits as they are in memory, and back (memcpy: not every C++ library the game
// builds with has std::bit_cast).
uint32_t bitsOf(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float floatOf(uint32_t bits) {
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

// A negative capacity gives an empty block. limit can be set from capacity because the class
// declares capacity before it, and members are initialised in declaration order.
ByteBuffer::ByteBuffer(int capacity_)
    : buf(new char[std::max(capacity_, 0)]()),
      position(0),
      capacity(std::max(capacity_, 0)),
      limit(capacity) {}

ByteBuffer::ByteBuffer(char* src, int offset, int length)
    : buf(new char[std::max(length, 0)]()),
      position(0),
      capacity(std::max(length, 0)),
      limit(capacity) {
    // The buffer keeps its own copy, starting at index 0 whatever the offset in src. A null src
    // leaves length zero bytes that still count as readable.
    if (src && capacity > 0) std::memcpy(buf, src + offset, capacity);
}

ByteBuffer::~ByteBuffer() {
    delete[] buf;
}

// --- byte access inside the block --------------------------------------------------------
// Every byte goes through these two: outside the block a read gives 0 and a write is
// dropped, whatever the position has become.

static inline unsigned char byteAt(const char* buf, int capacity, long long index) {
    // Returned unsigned so that 0xFF joins a wider value as 255; a sign-extended -1 would
    // overwrite the higher bytes already gathered by readBigEndian.
    return index >= 0 && index < capacity ? static_cast<unsigned char>(buf[index]) : 0;
}

static inline void setByteAt(char* buf, int capacity, long long index, unsigned char v) {
    if (index >= 0 && index < capacity) buf[index] = static_cast<char>(v);
}

char* ByteBuffer::toByteArray() {
    const int n = std::max(position, 0);
    char* out = new char[n]();
    // Unguarded writers can move position past the block, so the copy stops at capacity and the
    // rest stays zero: capacity 4 and position 6 give six bytes, the last two 0.
    std::memcpy(out, buf, std::min(n, capacity));
    return out;
}

void ByteBuffer::setPosition(int p) {
    position = p;
}

// --- writers ---------------------------------------------------------------------------

void ByteBuffer::putByte(unsigned char v) {
    setByteAt(buf, capacity, position, v);
    ++position;
}

// Despite the int parameter this writes one byte, the lowest: put(0x1234) stores 34. Four bytes
// need putInt.
void ByteBuffer::put(int v) {
    putByte(static_cast<unsigned char>(v & 0xFF));
}

void ByteBuffer::putBoolean(bool v) {
    putByte(v ? 1 : 0);
}

void ByteBuffer::put(const char* src, int offset, int length) {
    if (length <= 0) return;
    // Summed as long long so that a large length cannot wrap around and pass the check. It comes
    // before the loop, so nothing is written in part.
    if (static_cast<long long>(position) + length > limit)
        fatalOverflow("position", position, length, limit);
    for (int i = 0; i < length; ++i)
        setByteAt(buf, capacity, static_cast<long long>(position) + i,
                  static_cast<unsigned char>(src[offset + i]));
    position += length;
}

// Big-endian: the most significant byte first.
static void writeBigEndian(char* buf, int capacity, long long at, uint64_t v, int width) {
    // For width 2 and v 0x1234 the shifts are 8 and then 0, which stores 12 34.
    for (int i = 0; i < width; ++i)
        setByteAt(buf, capacity, at + i, static_cast<unsigned char>(v >> (8 * (width - 1 - i))));
}

static uint64_t readBigEndian(const char* buf, int capacity, long long at, int width) {
    uint64_t v = 0;
    // Bytes beyond the block enter as zeros at the low end: a 4-byte read with only 12 34 left
    // gives 0x12340000.
    for (int i = 0; i < width; ++i) v = (v << 8) | byteAt(buf, capacity, at + i);
    return v;
}

void ByteBuffer::putShort(short v) {
    if (static_cast<long long>(position) + 2 > limit) fatalOverflow("position", position, 2, limit);
    // Negative values keep their two's complement bits: -2 is stored as FF FE, and the cast in
    // getShort turns it back into -2.
    writeBigEndian(buf, capacity, position, static_cast<uint16_t>(v), 2);
    position += 2;
}

void ByteBuffer::putInt(int v) {
    if (static_cast<long long>(position) + 4 > limit) fatalOverflow("position", position, 4, limit);
    writeBigEndian(buf, capacity, position, static_cast<uint32_t>(v), 4);
    position += 4;
}

void ByteBuffer::putLong(long long v) {
    if (static_cast<long long>(position) + 8 > limit) fatalOverflow("position", position, 8, limit);
    writeBigEndian(buf, capacity, position, static_cast<uint64_t>(v), 8);
    position += 8;
}

void ByteBuffer::putFloat(float v) {
    writeBigEndian(buf, capacity, position, bitsOf(v), 4);
    position += 4;
}

void ByteBuffer::putUTF(const char* s) {
    // A null pointer is written like an empty string, as a zero length with no bytes, so a reader
    // cannot tell the two apart.
    const size_t bytes = s ? std::strlen(s) : 0;
    const short n = static_cast<short>(bytes);  // the length field keeps the low 16 bits
    putShort(n);
    if (n > 0) put(s, 0, n);
}

void ByteBuffer::putUTF(const std::string& s) {
    const short n = static_cast<short>(s.size());
    putShort(n);
    if (n > 0) put(s.data(), 0, n);
}

void ByteBuffer::putArray(const std::vector<unsigned char>& v) {
    putInt(static_cast<int>(v.size()));
    for (unsigned char b : v) putByte(b);
}

void ByteBuffer::putArray(const std::vector<bool>& v) {
    // The bits of a vector<bool> are not packed: each element takes a whole byte, so ten flags
    // need 14 bytes with the count.
    putInt(static_cast<int>(v.size()));
    for (bool b : v) putBoolean(b);
}

void ByteBuffer::putArray(const std::vector<short>& v) {
    putInt(static_cast<int>(v.size()));
    for (short s : v) putShort(s);
}

void ByteBuffer::putArray(const std::vector<int>& v) {
    putInt(static_cast<int>(v.size()));
    for (int i : v) putInt(i);
}

void ByteBuffer::putArray(const std::vector<long long>& v) {
    putInt(static_cast<int>(v.size()));
    for (long long l : v) putLong(l);
}

void ByteBuffer::putArray(const std::vector<std::string>& v) {
    // The count is of strings, not bytes, since each string has its own length field: "ab" and ""
    // together take 4 + 4 + 2 = 10 bytes.
    putInt(static_cast<int>(v.size()));
    for (const std::string& s : v) putUTF(s);
}

void ByteBuffer::setIntAt(int value, int index) {
    // index is absolute and position stays where it is, so a field written earlier can be filled
    // in later. The last index that fits is limit - 4.
    if (static_cast<long long>(index) + 4 > limit || index < 0)
        fatalOverflow("index", index, 4, limit);
    writeBigEndian(buf, capacity, index, static_cast<uint32_t>(value), 4);
}

// --- readers ---------------------------------------------------------------------------

char ByteBuffer::get() {
    // At the limit this returns 0 without moving, which looks the same as a stored 0; getByte has
    // no such stop and moves on regardless.
    if (position >= limit) return 0;
    return static_cast<char>(byteAt(buf, capacity, position++));
}

char ByteBuffer::getByte() {
    return static_cast<char>(byteAt(buf, capacity, position++));
}

bool ByteBuffer::getBoolean() {
    return getByte() != 0;
}

short ByteBuffer::getShort() {
    const auto v = static_cast<uint16_t>(readBigEndian(buf, capacity, position, 2));
    position += 2;
    return static_cast<short>(v);
}

int ByteBuffer::getInt() {
    const auto v = static_cast<uint32_t>(readBigEndian(buf, capacity, position, 4));
    position += 4;
    return static_cast<int>(v);
}

long long ByteBuffer::getLong() {
    const uint64_t v = readBigEndian(buf, capacity, position, 8);
    position += 8;
    return static_cast<long long>(v);
}

float ByteBuffer::getFloat() {
    const auto v = static_cast<uint32_t>(readBigEndian(buf, capacity, position, 4));
    position += 4;
    return floatOf(v);
}

void ByteBuffer::get(char* dst, int offset, int length) {
    // All or nothing: when the request does not fit before limit, dst and position stay untouched
    // and nothing signals it, so a caller that must know compares remaining() first.
    if (length < 0 || static_cast<long long>(position) + length > limit) return;
    for (int i = 0; i < length; ++i)
        dst[offset + i] =
            static_cast<char>(byteAt(buf, capacity, static_cast<long long>(position) + i));
    position += length;
}

void ByteBuffer::get(char* dst, int length) {
    get(dst, 0, length);
}

void ByteBuffer::getUTF(std::string& out) {
    const short n = getShort();
    // The two length bytes are consumed even here, while out keeps its previous content.
    if (n <= 0) return;
    std::string s(n, '\0');
    for (int i = 0; i < n; ++i)
        s[i] = static_cast<char>(byteAt(buf, capacity, static_cast<long long>(position) + i));
    position += n;
    out = std::move(s);
}

std::string ByteBuffer::getUTF() {
    std::string s;
    getUTF(s);
    return s;
}

// A count read from the data can be anything; no array is made larger than the bytes
// left in the block could fill, so a damaged count cannot exhaust memory.
static int sanitisedCount(int count, int position, int capacity, int elementBytes) {
    // Positions past the block count as nothing left, which also keeps the upper bound of the
    // clamp from falling below 0. With capacity 20, position 4 and 4-byte elements, a count of
    // 1000 becomes 4 and a count of -1 becomes 0.
    const long long left = std::max(0LL, static_cast<long long>(capacity) - position);
    return static_cast<int>(std::clamp<long long>(count, 0, left / elementBytes));
}

void ByteBuffer::getArray(std::vector<unsigned char>& v) {
    // getInt must run first: the bytes left are measured from the position after the count.
    const int count = getInt();
    const int n = sanitisedCount(count, position, capacity, 1);
    v.resize(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(get());
}

void ByteBuffer::getArray(std::vector<bool>& v) {
    const int count = getInt();
    const int n = sanitisedCount(count, position, capacity, 1);
    v.resize(n);
    for (int i = 0; i < n; ++i) v[i] = getBoolean();
}

void ByteBuffer::getArray(std::vector<short>& v) {
    const int count = getInt();
    const int n = sanitisedCount(count, position, capacity, 2);
    v.resize(n);
    for (int i = 0; i < n; ++i) v[i] = getShort();
}

void ByteBuffer::getArray(std::vector<int>& v) {
    const int count = getInt();
    const int n = sanitisedCount(count, position, capacity, 4);
    v.resize(n);
    for (int i = 0; i < n; ++i) v[i] = getInt();
}

void ByteBuffer::getArray(std::vector<long long>& v) {
    const int count = getInt();
    const int n = sanitisedCount(count, position, capacity, 8);
    v.resize(n);
    for (int i = 0; i < n; ++i) v[i] = getLong();
}

void ByteBuffer::getArray(std::vector<std::string>& v) {
    const int count = getInt();
    // A string takes at least the 2 bytes of its length field, so 2 gives the largest count that
    // could be real.
    const int n = sanitisedCount(count, position, capacity, 2);
    v.resize(n);
    for (int i = 0; i < n; ++i) v[i] = getUTF();
}

// Reads no stored count; the caller supplies it, and v ends up shorter when fewer bytes are left.
void ByteBuffer::getArray(std::vector<unsigned char>& v, int count) {
    const int n = sanitisedCount(count, position, capacity, 1);
    v.resize(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(getByte());
}

// --- state changers --------------------------------------------------------------------

void ByteBuffer::clear() {
    // The old bytes stay in the block until they are overwritten; only the marks are reset.
    position = 0;
    limit = capacity;
}

void ByteBuffer::flip() {
    // limit must take the position before it is zeroed: after 9 bytes written, limit is 9 and
    // remaining() is 9.
    limit = position;
    position = 0;
}

void ByteBuffer::rewind() {
    position = 0;
}

void ByteBuffer::compact() {
    if (position > 0) {
        // Both ends are brought inside the block before the move, and memmove is needed because
        // the ranges can overlap. With position 3 and limit 10, bytes 3 .. 9 move to 0 .. 6 and
        // position becomes 7, ready for appending.
        const int from = std::min(position, capacity);
        const int to = std::clamp(limit, from, capacity);
        std::memmove(buf, buf + from, to - from);
    }
    // Uses the old limit, so it has to come before limit is reset.
    position = limit - position;
    limit = capacity;
}

// With position 10, offset 2 and length 3, bytes 2 .. 4 are zeroed, bytes 5 .. 9 move down to 2 ..
// 6 and position becomes 7. Copying upwards from the lowest byte is right because the target lies
// below the source. limit does not change.
void ByteBuffer::deleteBytes(int offset, int length) {
    if (length <= 0) return;
    const long long end = static_cast<long long>(offset) + length;
    for (long long i = std::max(0, offset); i < std::min<long long>(end, capacity); ++i) buf[i] = 0;
    if (end < position) {
        // Move bytes end .. position-1 down to offset, byte by byte inside the block.
        for (long long i = 0; i < position - end; ++i)
            setByteAt(buf, capacity, offset + i, byteAt(buf, capacity, end + i));
    }
    position -= length;
}

// Reads the same byte order as putInt, but from a plain array without a bounds check: the caller
// must own data[offset] to data[offset + 3].
int readIntFromBuffer(unsigned char* data, int offset) {
    const unsigned char* p = data + offset;
    return static_cast<int>((static_cast<uint32_t>(p[0]) << 24) |
                            (static_cast<uint32_t>(p[1]) << 16) |
                            (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]));
}
