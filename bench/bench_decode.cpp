// What the item sheet (2048 × 1280, written in bands) costs to decode, with its mask of
// solid texels: the usual decode (SDL_image, then the mask from the whole picture) against
// its bands inflated on one thread and on several, whole into a surface as a software
// renderer takes it; and read into a texture, a few rows at a time by libpng as any PNG
// is against the bands streamed from several threads, as a GPU renderer takes it (here
// into a software renderer's texture: the upload is a copy). Every way runs in each
// iteration, so the machine's load weighs on all alike; the ratios are the figures.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "mean_and_worst.h"
#include "png_bands.h"
#include "png_rows.h"
#include "ratio.h"
#include "sdl/banded_upload_sdl.h"
#include "stage/alpha_mask.h"

namespace {

std::map<std::string, bench::MeanAndWorst> timesByWay;

std::vector<uint8_t> itemSheet() {
    std::ifstream in(std::string(BENCH_ASSETS_DIR) + "/wupin.png", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename Work>
void timed(const std::string& way, const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!ok) std::fprintf(stderr, "%s: the item sheet did not decode\n", way.c_str());
    timesByWay[way].add(ms);
}

bool usualDecode(const std::vector<uint8_t>& bytes) {
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!s) return false;
    const stage::AlphaMask mask =
        stage::AlphaMask::fromRGBA(static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch);
    SDL_FreeSurface(s);
    return !mask.empty();
}

bool bandsDecode(const std::vector<uint8_t>& bytes, int threads) {
    stage::setPngBandThreads(threads);
    SDL_Surface* s = nullptr;
    stage::AlphaMask mask;
    const bool ok = stage::readPngBandsWhole(
        bytes,
        [&](int w, int h) {
            s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            return stage::PngRowsDestination{static_cast<uint8_t*>(s->pixels), s->pitch};
        },
        mask);
    SDL_FreeSurface(s);
    return ok;
}

// Into a texture of `r`: libpng's rows 32 at a time (threads 0) or the bands streamed.
bool intoTexture(SDL_Renderer* r, const std::vector<uint8_t>& bytes, int threads) {
    SDL_Texture* texture = nullptr;
    stage::AlphaMask mask;
    int width = 0;
    stage::PngRowsReader reader;
    reader.size = [&](int w, int h) {
        width = w;
        texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        mask = stage::AlphaMask::clear(w, h);
        return texture != nullptr;
    };
    reader.band = [&](int firstRow, const uint8_t* rgba, int rows) {
        const SDL_Rect band{0, firstRow, width, rows};
        if (threads == 0) mask.markRows(firstRow, rgba, rows, width * 4);
        return SDL_UpdateTexture(texture, &band, rgba, width * 4) == 0;
    };
    stage::PngRows result;
    if (threads == 0) {
        result = stage::readPngRows(bytes, 32, reader);
    } else {
        stage::setPngBandThreads(threads);
        result = stage::readPngBandsStreamed(bytes, reader, mask);
    }
    if (texture) SDL_DestroyTexture(texture);
    return result == stage::PngRows::Read;
}

void BM_ItemSheetDecode(benchmark::State& state) {
    const std::vector<uint8_t> bytes = itemSheet();
    const int defaultThreads = stage::pngBandThreads();
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(screen);
    const std::string several = std::to_string(defaultThreads) + " threads";
    for (auto _ : state) {
        timed("whole usual", [&] { return usualDecode(bytes); });
        timed("whole bands 1 thread", [&] { return bandsDecode(bytes, 1); });
        timed("whole bands " + several, [&] { return bandsDecode(bytes, defaultThreads); });
        timed("whole bands 8 threads", [&] { return bandsDecode(bytes, 8); });
        timed("texture libpng rows", [&] { return intoTexture(software, bytes, 0); });
        timed("texture bands " + several,
              [&] { return intoTexture(software, bytes, defaultThreads); });
    }
    stage::setPngBandThreads(defaultThreads);
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(screen);
    for (const auto& [way, times] : timesByWay) {
        std::string name = way;
        for (char& c : name)
            if (c == ' ') c = '_';
        bench::reportMeanAndWorst(state, name, times);
    }
}

BENCHMARK(BM_ItemSheetDecode)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string several = std::to_string(stage::pngBandThreads()) + " threads";
    auto ratio = [](const std::string& a, const std::string& b) {
        if (!timesByWay.count(a) || !timesByWay.count(b)) return;
        const double ms = timesByWay[a].mean(), base = timesByWay[b].mean();
        std::printf("%s / %s: %.2f ms / %.2f ms = %s\n", a.c_str(), b.c_str(), ms, base,
                    bench::ratioText(ms, base).c_str());
    };
    ratio("whole bands 1 thread", "whole usual");
    ratio("whole bands " + several, "whole usual");
    ratio("whole bands 8 threads", "whole usual");
    ratio("texture bands " + several, "texture libpng rows");
    return 0;
}
