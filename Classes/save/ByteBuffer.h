#pragma once
// A fixed-capacity big-endian serialisation buffer with a position and a limit
// (0 <= position <= limit <= capacity). It never grows. Guarded writers that do not fit
// are a programming error and stop the program in every build type; unchecked readers
// and writers never touch memory outside the block (a read past the block's end reads
// zero bytes, a write past it is dropped) but still advance the position.
#include <cstdint>
#include <string>
#include <vector>

class ByteBuffer {
  public:
    explicit ByteBuffer(int capacity);
    ByteBuffer(char* src, int offset, int length);
    virtual ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    char* getBuffer() { return buf; }
    char* toByteArray();  // new[] copy of bytes 0 .. position-1, owned by the caller
    int getPosition() const { return position; }
    void setPosition(int p);
    int getLimit() const { return limit; }
    int getCapacity() const { return capacity; }
    int remaining() const { return limit - position; }

    void putByte(unsigned char v);
    void put(int v);
    void putBoolean(bool v);
    void put(const char* src, int offset, int length);
    void putShort(short v);
    void putInt(int v);
    void putLong(long long v);
    void putFloat(float v);
    void putUTF(const char* s);
    void putUTF(const std::string& s);
    void putArray(const std::vector<unsigned char>& v);
    void putArray(const std::vector<bool>& v);
    void putArray(const std::vector<short>& v);
    void putArray(const std::vector<int>& v);
    void putArray(const std::vector<long long>& v);
    void putArray(const std::vector<std::string>& v);
    void setIntAt(int value, int index);

    char get();
    char getByte();
    bool getBoolean();
    short getShort();
    int getInt();
    long long getLong();
    float getFloat();
    void get(char* dst, int offset, int length);
    void get(char* dst, int length);
    void getUTF(std::string& out);
    std::string getUTF();
    void getArray(std::vector<unsigned char>& v);
    void getArray(std::vector<bool>& v);
    void getArray(std::vector<short>& v);
    void getArray(std::vector<int>& v);
    void getArray(std::vector<long long>& v);
    void getArray(std::vector<std::string>& v);
    void getArray(std::vector<unsigned char>& v, int count);

    void clear();
    void flip();
    void rewind();
    void compact();
    void deleteBytes(int offset, int length);

  private:
    char* buf;
    int position;
    int capacity;
    int limit;
};

int readIntFromBuffer(unsigned char* data, int offset);
