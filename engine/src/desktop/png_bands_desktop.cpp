#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "png_bands.h"

namespace stage {

namespace {
constexpr uint32_t kLargestSide = 16384;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A band streamed to a texture is held whole while it is inflated and handed on: one
// larger than this is read the usual way, a few rows at a time.
constexpr size_t kLargestStreamedBand = size_t(1) << 20;

std::atomic<int>& threadSetting() {
    // A few: a phone has four to eight cores, and a picture has some twenty bands.
    static std::atomic<int> threads{int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u))};
    return threads;
}

uint32_t word(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

struct Chunk {
    const uint8_t* tag;  // the tag, then `length` bytes of payload, then the CRC
    uint32_t length;
    const uint8_t* payload() const { return tag + 4; }
    bool crcHolds() const {
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), tag, uInt(length) + 4);
        return uint32_t(crc) == word(tag + 4 + length);
    }
};

// What the chunks say, checked as far as it can be without inflating anything.
struct Layout {
    int width = 0, height = 0, bandRows = 0;
    std::vector<Chunk> bands;  // one IDAT each
    uint32_t adler = 0;        // the stream's, from its trailer

    int bandCount() const { return int(bands.size()); }
    int firstRow(int band) const { return band * bandRows; }
    int rowsOf(int band) const { return std::min(bandRows, height - firstRow(band)); }
    size_t rowBytes() const { return size_t(width) * 4; }
    // Whether a band's texels start and end on a word of the mask, so that bands can mark
    // their rows on different threads (the mask's words hold 64 texels).
    bool maskWordsApart() const { return (size_t(bandRows) * size_t(width)) % 64 == 0; }
    // The band's deflate bytes: the first also holds the zlib header, the last the trailer.
    const uint8_t* deflateBytes(int band) const {
        return bands[size_t(band)].payload() + (band == 0 ? 2 : 0);
    }
    size_t deflateSize(int band) const {
        return bands[size_t(band)].length - (band == 0 ? 2 : 0) - (band == bandCount() - 1 ? 4 : 0);
    }
};

std::optional<Layout> layoutOf(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
    Layout layout;
    bool header = false, ended = false, idatsClosed = false;
    size_t at = 8;
    while (!ended) {
        if (bytes.size() - at < 12) return std::nullopt;
        const Chunk chunk{bytes.data() + at + 4, word(bytes.data() + at)};
        if (chunk.length > bytes.size() - at - 12) return std::nullopt;
        at += 12 + size_t(chunk.length);
        const bool idat = std::memcmp(chunk.tag, "IDAT", 4) == 0;
        if (!idat && !layout.bands.empty()) idatsClosed = true;
        if (!header) {
            if (std::memcmp(chunk.tag, "IHDR", 4) != 0 || chunk.length != 13 || !chunk.crcHolds())
                return std::nullopt;
            const uint8_t* p = chunk.payload();
            const uint32_t width = word(p), height = word(p + 4);
            // 8 bits, RGBA, deflate, the standard filters, not interlaced.
            if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
                p[8] != 8 || p[9] != 6 || p[10] != 0 || p[11] != 0 || p[12] != 0)
                return std::nullopt;
            layout.width = int(width);
            layout.height = int(height);
            header = true;
        } else if (std::memcmp(chunk.tag, "baND", 4) == 0) {
            if (layout.bandRows != 0 || !layout.bands.empty() || chunk.length != 4 ||
                !chunk.crcHolds())
                return std::nullopt;
            const uint32_t rows = word(chunk.payload());
            if (rows == 0 || rows > uint32_t(layout.height)) return std::nullopt;
            layout.bandRows = int(rows);
        } else if (idat) {
            // Their CRCs are checked as the bands are inflated, on the threads.
            if (layout.bandRows == 0 || idatsClosed) return std::nullopt;
            layout.bands.push_back(chunk);
        } else if (std::memcmp(chunk.tag, "IEND", 4) == 0) {
            if (chunk.length != 0 || !chunk.crcHolds()) return std::nullopt;
            ended = true;
        } else {
            return std::nullopt;  // a chunk that might change what the pixels mean
        }
    }
    if (layout.bands.empty()) return std::nullopt;
    const int bandCount = (layout.height + layout.bandRows - 1) / layout.bandRows;
    if (layout.bandCount() != bandCount) return std::nullopt;
    const Chunk& first = layout.bands.front();
    const Chunk& last = layout.bands.back();
    if (first.length < 2 || last.length < 4 || (bandCount == 1 && first.length < 6))
        return std::nullopt;
    for (int band = 1; band + 1 < bandCount; ++band)
        if (layout.bands[size_t(band)].length == 0) return std::nullopt;
    // The zlib header: deflate, a window of at most 32 KiB, no preset dictionary.
    const uint8_t cmf = first.payload()[0], flg = first.payload()[1];
    if ((cmf & 0x0f) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0 || (cmf * 256 + flg) % 31 != 0)
        return std::nullopt;
    layout.adler = word(last.payload() + last.length - 4);
    return layout;
}

// Inflates `want` bytes into `out`; false when the stream ends before them or is damaged.
bool inflateInto(z_stream& z, uint8_t* out, size_t want, bool& ended) {
    z.next_out = out;
    z.avail_out = uInt(want);
    while (z.avail_out > 0) {
        if (ended) return false;
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            ended = true;
        else if (result != Z_OK)
            return false;  // damaged, or its bytes ran out (Z_BUF_ERROR)
    }
    return true;
}

struct Inflater {
    z_stream z{};
    bool ready = false;
    Inflater() { ready = inflateInit2(&z, -15) == Z_OK; }  // raw deflate: no header
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

// One band inflated on its own into `rows` (`pitch` bytes apart), with its adler32; false
// when its chunk's CRC is wrong, a row's filter is not 0, or the band's bytes are not
// exactly its rows (the last band's bytes end the stream, the others' do not).
bool inflateBand(const Layout& layout, int band, uint8_t* rows, size_t pitch, uint32_t& adler) {
    if (!layout.bands[size_t(band)].crcHolds()) return false;
    Inflater inflater;
    if (!inflater.ready) return false;
    z_stream& z = inflater.z;
    z.next_in = const_cast<Bytef*>(layout.deflateBytes(band));
    z.avail_in = uInt(layout.deflateSize(band));
    bool ended = false;
    uLong sum = adler32(0L, Z_NULL, 0);
    const size_t rowBytes = layout.rowBytes();
    for (int y = 0; y < layout.rowsOf(band); ++y) {
        uint8_t filter = 0xff;
        uint8_t* row = rows + size_t(y) * pitch;
        if (!inflateInto(z, &filter, 1, ended) || filter != 0) return false;
        if (!inflateInto(z, row, rowBytes, ended)) return false;
        sum = adler32(sum, &filter, 1);
        sum = adler32(sum, row, uInt(rowBytes));
    }
    // What is left of the band's bytes must end its last block (and, for the last band,
    // the stream) without a byte more.
    const bool last = band == layout.bandCount() - 1;
    uint8_t extra = 0;
    while (z.avail_in > 0 && !ended) {
        z.next_out = &extra;
        z.avail_out = 1;
        const uInt before = z.avail_in;
        const int result = inflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0) return false;
        if (result == Z_STREAM_END)
            ended = true;
        else if (result != Z_OK || z.avail_in == before)
            return false;
    }
    if (z.avail_in != 0 || ended != last) return false;
    // A band before the last stops where a flush left the stream: between two blocks, on a
    // whole byte (zlib says so in data_type: 128, and no bits left over).
    if (!last && ((z.data_type & 128) == 0 || (z.data_type & 63) != 0)) return false;
    adler = uint32_t(sum);
    return true;
}

bool adlerHolds(const Layout& layout, const std::vector<uint32_t>& bandAdlers) {
    uLong sum = bandAdlers[0];
    for (int band = 1; band < layout.bandCount(); ++band)
        sum = adler32_combine(sum, bandAdlers[size_t(band)],
                              z_off_t(size_t(layout.rowsOf(band)) * (layout.rowBytes() + 1)));
    return uint32_t(sum) == layout.adler;
}

// Starts up to `count` threads running `work`: fewer where no more can be had.
template <typename Work>
std::vector<std::thread> startThreads(int count, const Work& work) {
    std::vector<std::thread> started;
    for (int k = 0; k < count; ++k) {
        try {
            started.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    return started;
}

// Runs `work` on `threads` threads, the caller's among them; where no more thread can be
// had, on fewer.
template <typename Work>
void onThreads(int threads, const Work& work) {
    std::vector<std::thread> helpers = startThreads(threads - 1, work);
    work();
    for (std::thread& t : helpers) t.join();
}
}  // namespace

int pngBandThreads() {
    return threadSetting().load();
}

void setPngBandThreads(int threads) {
    threadSetting().store(std::max(threads, 1));
}

bool readPngBandsWhole(const std::vector<uint8_t>& bytes,
                       const std::function<PngRowsDestination(int width, int height)>& into,
                       AlphaMask& mask) {
    const std::optional<Layout> layout = layoutOf(bytes);
    if (!layout) return false;
    const PngRowsDestination to = into(layout->width, layout->height);
    if (!to.pixels || size_t(to.pitch) < layout->rowBytes()) return false;
    AlphaMask bandMask = AlphaMask::clear(layout->width, layout->height);
    const int pitch = to.pitch;
    std::vector<uint32_t> adlers(size_t(layout->bandCount()));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    onThreads(std::min(pngBandThreads(), layout->bandCount()), [&] {
        for (int band = next++; band < layout->bandCount() && !failed; band = next++) {
            uint8_t* rows = to.pixels + size_t(layout->firstRow(band)) * size_t(pitch);
            if (!inflateBand(*layout, band, rows, size_t(pitch), adlers[size_t(band)])) {
                failed = true;
                return;
            }
            if (layout->maskWordsApart())
                bandMask.markRows(layout->firstRow(band), rows, layout->rowsOf(band), pitch);
        }
    });
    if (failed || !adlerHolds(*layout, adlers)) return false;
    if (!layout->maskWordsApart()) bandMask.markRows(0, to.pixels, layout->height, pitch);
    mask = std::move(bandMask);
    return true;
}

PngRows readPngBandsStreamed(const std::vector<uint8_t>& bytes, const PngRowsReader& reader,
                             AlphaMask& mask) {
    const std::optional<Layout> layout = layoutOf(bytes);
    if (!layout) return PngRows::Declined;
    const size_t bandBytes = layout->rowBytes() * size_t(layout->bandRows);
    if (bandBytes > kLargestStreamedBand) return PngRows::Declined;
    if (!reader.size(layout->width, layout->height)) return PngRows::Failed;
    AlphaMask bandMask = AlphaMask::clear(layout->width, layout->height);
    const int bands = layout->bandCount();
    const int pitch = int(layout->rowBytes());
    std::vector<uint32_t> adlers(static_cast<size_t>(bands));
    const auto inflateOne = [&](int band, uint8_t* rows) {
        if (!inflateBand(*layout, band, rows, size_t(pitch), adlers[size_t(band)])) return false;
        if (layout->maskWordsApart())
            bandMask.markRows(layout->firstRow(band), rows, layout->rowsOf(band), pitch);
        return true;
    };
    // On the caller's thread, which hands them on: what the mask could not take on the
    // inflating threads, then the reader.
    const auto handOn = [&](int band, const uint8_t* rows) {
        if (!layout->maskWordsApart())
            bandMask.markRows(layout->firstRow(band), rows, layout->rowsOf(band), pitch);
        return reader.band(layout->firstRow(band), rows, layout->rowsOf(band));
    };
    const auto finish = [&](bool ok) {
        if (!ok || !adlerHolds(*layout, adlers)) return PngRows::Failed;
        mask = std::move(bandMask);
        return PngRows::Read;
    };

    const auto oneAfterTheOther = [&] {
        std::vector<uint8_t> rows(bandBytes);
        for (int band = 0; band < bands; ++band)
            if (!inflateOne(band, rows.data()) || !handOn(band, rows.data())) return finish(false);
        return finish(true);
    };
    const int threads = std::min(pngBandThreads(), bands);
    if (threads <= 1) return oneAfterTheOther();

    // The bands in hand at once: one being inflated on each thread, a couple waiting.
    std::vector<std::vector<uint8_t>> buffers(static_cast<size_t>(std::min(bands, threads + 2)));
    struct Inflated {
        int band;
        uint8_t* rows;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint8_t*> free;  // under `mutex`, as the two below
    std::deque<Inflated> done;
    bool failed = false;
    for (auto& b : buffers) {
        b.resize(bandBytes);
        free.push_back(b.data());
    }
    std::atomic<int> next{0};
    const auto inflateBands = [&] {
        for (int band = next++; band < bands; band = next++) {
            uint8_t* rows = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return failed || !free.empty(); });
                if (failed) return;
                rows = free.back();
                free.pop_back();
            }
            const bool ok = inflateOne(band, rows);
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (ok)
                    done.push_back({band, rows});
                else
                    failed = true;
            }
            changed.notify_all();
            if (!ok) return;
        }
    };
    std::vector<std::thread> helpers = startThreads(threads, inflateBands);
    if (helpers.empty()) return oneAfterTheOther();  // no thread to be had
    bool ok = true;
    for (int received = 0; ok && received < bands; ++received) {
        Inflated band{};
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return failed || !done.empty(); });
            if (failed) {
                ok = false;
                break;
            }
            band = done.front();
            done.pop_front();
        }
        ok = handOn(band.band, band.rows);
        {
            std::lock_guard<std::mutex> lock(mutex);
            free.push_back(band.rows);
            if (!ok) failed = true;
        }
        changed.notify_all();
    }
    for (std::thread& t : helpers) t.join();
    return finish(ok && !failed);
}

}  // namespace stage
