// Not a benchmark: the memory and CPU floor of a window. It opens the window and renderer the game
// opens (800 × 480, SDL's accelerated renderer with vsync and render targets, the audio
// device the game opens) and by itself only clears and presents, then prints its peak
// resident memory. Whatever the game's run takes above this figure is the game's own; the rest is
// the platform's (a software OpenGL driver alone maps tens of megabytes of libraries).
//
//     window_floor [FRAMES] [--pictures MB [--changed WxH] [--grid CxR]]
//                                                      # 300 frames when not given
//
// With --pictures it also uploads MB megabytes of RGBA textures (1024 × 1024 each, the
// last one smaller) and, every frame, copies a W × H part of the first (the whole window
// unless --changed says) onto the same place of the screen, a little further along the
// picture each frame: the least a window costs that changes that many pixels every frame
// and holds textures of that size, the driver's shader compiler included. Nothing is
// cleared then, as the game does not clear a window that keeps its pixels. --grid also
// draws over that part, blended, a grid of C × R cells of a picture whose inner corners
// sway from frame to frame, as a rippling button is drawn.
//
// prints `floor frames N pictures_mb M rss_kb K hwm_kb H` (resident now, peak resident).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
long statusKb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

// Textures of `megabytes` in all, filled with a pattern so that no page is left untouched.
std::vector<SDL_Texture*> uploadPictures(SDL_Renderer* renderer, int megabytes) {
    constexpr int kSide = 1024;
    std::vector<SDL_Texture*> textures;
    std::vector<Uint32> pixels(size_t{kSide} * kSide);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = Uint32(i * 2654435761u) | 0xff000000u;
    long bytesLeft = long{megabytes} * 1000 * 1000;
    while (bytesLeft > 0) {
        const int rows = int(std::min<long>(kSide, bytesLeft / (kSide * 4) + 1));
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, kSide, rows);
        if (!t || SDL_UpdateTexture(t, nullptr, pixels.data(), kSide * 4) != 0) {
            std::fprintf(stderr, "window_floor: no texture: %s\n", SDL_GetError());
            break;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);  // opaque, as a background is
        textures.push_back(t);
        bytesLeft -= long{kSide} * rows * 4;
    }
    return textures;
}
// A grid of cols × rows cells over `box`, showing the top left of `picture` blended, its
// inner corners swayed by up to two pixels with the frame.
void drawGrid(SDL_Renderer* renderer, SDL_Texture* picture, const SDL_Rect& box, int cols, int rows,
              int frame) {
    static std::vector<SDL_Vertex> vertices;
    static std::vector<int> indices;
    vertices.clear();
    indices.clear();
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= cols; ++x) {
            const bool inner = x > 0 && x < cols && y > 0 && y < rows;
            const float sway = inner ? 2 * std::sin(float(frame + x + y) * 0.1f) : 0;
            vertices.push_back(
                SDL_Vertex{{box.x + box.w * float(x) / float(cols) + sway,
                            box.y + box.h * float(y) / float(rows)},
                           {255, 255, 255, 255},
                           {0.25f * float(x) / float(cols), 0.25f * float(y) / float(rows)}});
        }
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const int a = y * (cols + 1) + x, b = a + cols + 1;
            indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, picture, vertices.data(), int(vertices.size()), indices.data(),
                       int(indices.size()));
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
}
}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    int picturesMb = 0;
    int changedW = 800, changedH = 480;
    int gridCols = 0, gridRows = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc)
            picturesMb = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--changed") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &changedW, &changedH);
        else if (std::strcmp(argv[i], "--grid") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &gridCols, &gridRows);
        else
            frames = std::atoi(argv[i]);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
        return 1;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        std::fprintf(stderr, "window_floor: no audio device: %s\n", Mix_GetError());
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 480,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1,
                                    SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                        SDL_RENDERER_TARGETTEXTURE)
               : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "window_floor: no window: %s\n", SDL_GetError());
        return 1;
    }
    const std::vector<SDL_Texture*> pictures = uploadPictures(renderer, picturesMb);
    changedW = std::clamp(changedW, 1, 800);
    changedH = std::clamp(changedH, 1, 480);
    const SDL_Rect changed{(800 - changedW) / 2, (480 - changedH) / 2, changedW, changedH};
    for (int i = 0; i < frames; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        if (pictures.empty()) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        } else {
            const SDL_Rect from{changed.x + i % 200, changed.y, changed.w, changed.h};
            SDL_RenderCopy(renderer, pictures.front(), &from, &changed);
            if (gridCols > 0 && gridRows > 0)
                drawGrid(renderer, pictures.front(), changed, gridCols, gridRows, i);
        }
        SDL_RenderPresent(renderer);
    }
    std::printf("floor frames %d pictures_mb %d rss_kb %ld hwm_kb %ld\n", frames, picturesMb,
                statusKb("VmRSS:"), statusKb("VmHWM:"));
    for (SDL_Texture* t : pictures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
