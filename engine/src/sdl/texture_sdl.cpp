// Textures: decoded with SDL_image into surfaces, uploaded to the renderer when drawn.
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "free_room.h"
#include "picture_header.h"
#include "png_bands.h"
#include "png_rows.h"
#include "sdl/banded_upload_sdl.h"
#include "sdl/sdl_display.h"
#include "stage/asset_error.h"
#include "stage/files.h"
#include "stage/texture.h"

namespace stage {

namespace {
// Decodes PNG or JPEG bytes into a surface; null (and SDL's reason) when they cannot be.
SDL_Surface* decode(const std::vector<uint8_t>& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return rw ? IMG_Load_RW(rw, 1) : nullptr;
}

SDL_Surface* toRGBA(SDL_Surface* loaded) {
    if (!loaded) return nullptr;
    // A PNG with alpha decodes straight to our format: no copy needed.
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_HasColorKey(loaded) &&
        !SDL_HasSurfaceRLE(loaded))
        return loaded;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

SDL_Surface* decodeAgain(const NativeTexture& native) {
    if (native.file.empty()) return toRGBA(decode(native.encoded));
    std::vector<uint8_t> bytes;
    if (!Files::instance().readWhole(native.file, bytes) || bytes.empty()) {
        reportAssetError(native.file, "the picture cannot be read again");
        return nullptr;
    }
    return toRGBA(decode(bytes));
}
}  // namespace

namespace sdl {
namespace {
// The software renderer's textures are made streaming, so that the triangles drawn from
// them can be written straight into the window (drawTrianglesDirect reads their pixels).
SDL_Texture* createTexture(SDL_Renderer* r, SDL_Surface* surface) {
    if (!isSoftware(r)) return SDL_CreateTextureFromSurface(r, surface);
    SDL_Texture* t = SDL_CreateTexture(r, surface->format->format, SDL_TEXTUREACCESS_STREAMING,
                                       surface->w, surface->h);
    if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    return t ? t : SDL_CreateTextureFromSurface(r, surface);
}
}  // namespace

SDL_Texture* textureFor(NativeTexture* native) {
    SDL_Renderer* r = renderer();
    if (!native || !r) return nullptr;
    if (native->texture && native->generation == rendererGeneration()) return native->texture;
    native->texture = nullptr;
    // A picture uploaded to an earlier renderer is decoded again.
    const bool decoded = !native->file.empty() || !native->encoded.empty();
    if (!native->surface && decoded) native->surface = decodeAgain(*native);
    if (!native->surface) return nullptr;
    native->texture = createTexture(r, native->surface);
    native->generation = rendererGeneration();
    if (native->texture) {
        SDL_SetTextureBlendMode(native->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(native->texture, SDL_ScaleModeLinear);
        if (decoded) {
            SDL_FreeSurface(native->surface);
            native->surface = nullptr;
        }
    }
    return native->texture;
}
}  // namespace sdl

namespace {
NativeTexture* fromSurface(SDL_Surface* loaded) {
    SDL_Surface* rgba = toRGBA(loaded);
    if (!rgba) return nullptr;
    auto* native = new NativeTexture();
    native->surface = rgba;
    return native;
}

// `seeThrough`: whether the picture can have see-through pixels at all. One with neither
// alpha nor a colour key (a JPEG) is solid everywhere: it needs no mask, and an empty one
// reads as solid.
NativeTexture* decodeNew(const std::vector<uint8_t>& bytes, const std::string& name,
                         bool& seeThrough) {
    if (bytes.empty()) return nullptr;
    SDL_Surface* loaded = decode(bytes);
    if (!loaded) {
        std::fprintf(stderr, "stage: cannot decode image %s: %s\n", name.c_str(), IMG_GetError());
        return nullptr;
    }
    seeThrough = loaded->format->Amask != 0 || SDL_HasColorKey(loaded);
    return fromSurface(loaded);
}

// A decoded picture goes to a GPU renderer at once when one is open, so that its decoded
// pixels are freed now, not all together at its first frame (two copies of every picture
// a screen shows at the same time). A software renderer's texture is pixels in memory
// just as the decoded surface is: there the surface waits for the picture's first draw,
// and a picture never drawn (in a headless run nearly all of them: it draws only the
// frames that are read) is never copied.
void uploadNow(Texture* t) {
    SDL_Renderer* r = sdl::renderer();
    if (t && r && !sdl::isSoftware(r)) sdl::textureFor(t->native());
}

// On a GPU renderer a PNG goes straight into its texture, a band of rows at a time: its
// decoded pixels are never whole beside the driver's copy, which is all there from the
// start (the item sheet is 10 MB decoded). Null when the picture is to be decoded whole
// (on a software renderer, or bytes not read this way).
NativeTexture* decodeIntoGpuTexture(const std::vector<uint8_t>& bytes, int& width, int& height,
                                    AlphaMask& mask) {
    SDL_Renderer* r = sdl::renderer();
    if (!r || sdl::isSoftware(r)) return nullptr;
    SDL_Texture* texture = sdl::decodePngIntoTexture(r, bytes, width, height, mask);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto* native = new NativeTexture();
    native->texture = texture;
    native->generation = sdl::rendererGeneration();
    return native;
}

Texture* adoptNative(NativeTexture* native, const std::string& name) {
    if (!native) return nullptr;
    int w = 0, h = 0;
    if (native->surface) {
        w = native->surface->w;
        h = native->surface->h;
    } else if (native->texture) {
        SDL_QueryTexture(native->texture, nullptr, nullptr, &w, &h);
    }
    return Texture::adopt(native, w, h, name);
}
}  // namespace

Texture* Texture::createStraight(const std::vector<uint8_t>& bytes, const std::string& name,
                                 const std::string& file) {
    int width = 0, height = 0;
    AlphaMask mask;
    NativeTexture* native = decodeIntoGpuTexture(bytes, width, height, mask);
    if (!native) return nullptr;
    if (file.empty())
        native->encoded = bytes;
    else
        native->file = file;
    Texture* t = adopt(native, width, height, name);
    t->alphaMask_ = std::move(mask);
    return t;
}

int Texture::largestSide() {
    SDL_RendererInfo info{};
    SDL_Renderer* r = sdl::renderer();
    int side = kLargestSide;
    // A renderer that sets no limit (the software one) says 0.
    if (r && SDL_GetRendererInfo(r, &info) == 0) {
        if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
        if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
    }
    return side;
}

std::string Texture::refusal(const std::vector<uint8_t>& bytes) {
    uint32_t width = 0, height = 0;
    if (!pictureSizeFromHeader(bytes, width, height)) return "";  // the decoder says why
    const auto side = static_cast<uint32_t>(largestSide());
    if (width <= side && height <= side) return "";
    return "the picture says it is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the " + std::to_string(side) + " a side the game takes";
}

Texture* Texture::createFromImageBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    if (const std::string why = refusal(bytes); !why.empty()) {
        std::fprintf(stderr, "stage: cannot decode image %s: %s\n", name.c_str(), why.c_str());
        return nullptr;
    }
    if (Texture* t = createStraight(bytes, name, "")) return t;
    bool seeThrough = false;
    NativeTexture* native = decodeNew(bytes, name, seeThrough);
    if (native) native->encoded = bytes;
    Texture* t = adoptNative(native, name);
    if (t && seeThrough) t->keepAlphaMask();  // while the decoded pixels are at hand
    uploadNow(t);
    return t;
}

Texture* Texture::createFromFileBytes(const std::vector<uint8_t>& bytes, const std::string& file) {
    if (Texture* t = createStraight(bytes, file, file)) return t;
    return createFromDecoded(decodeFile(bytes, file), file);
}

bool Texture::goesStraightIntoTexture(const std::vector<uint8_t>& bytes) {
    SDL_Renderer* r = sdl::renderer();
    return r && !sdl::isSoftware(r) && pngReadInBands(bytes);
}

Texture::Decoded::~Decoded() {
    if (!native) return;
    if (native->surface) SDL_FreeSurface(native->surface);
    if (native->texture && native->generation == sdl::rendererGeneration() && sdl::renderer())
        SDL_DestroyTexture(native->texture);
    delete native;
}

Texture::Decoded::Decoded(Decoded&& other) noexcept
    : native(std::exchange(other.native, nullptr)),
      seeThrough(other.seeThrough),
      mask(std::move(other.mask)),
      failure(std::move(other.failure)) {}

namespace {
// A picture written in bands, inflated on several threads straight into its surface, with
// its mask made on the same threads; null when it is not one, or does not check out (then
// it is decoded the usual way, which says what is wrong).
SDL_Surface* decodeInBands(const std::vector<uint8_t>& bytes, AlphaMask& mask) {
    SDL_Surface* surface = nullptr;
    const auto into = [&](int width, int height) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        return surface ? PngRowsDestination{static_cast<uint8_t*>(surface->pixels), surface->pitch}
                       : PngRowsDestination{};
    };
    if (readPngBandsWhole(bytes, into, mask)) return surface;
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
}
}  // namespace

Texture::Decoded Texture::decodeFile(const std::vector<uint8_t>& bytes, const std::string& file) {
    Decoded decoded;
    if (bytes.empty()) return decoded;
    if (SDL_Surface* banded = decodeInBands(bytes, decoded.mask)) {
        decoded.seeThrough = true;  // RGBA
        decoded.native = fromSurface(banded);
        if (decoded.native) decoded.native->file = file;
        return decoded;
    }
    SDL_Surface* loaded = decode(bytes);
    if (!loaded) {
        decoded.failure = "stage: cannot decode image " + file + ": " + IMG_GetError();
        return decoded;
    }
    decoded.seeThrough = loaded->format->Amask != 0 || SDL_HasColorKey(loaded);
    decoded.native = fromSurface(loaded);
    if (!decoded.native) return decoded;
    decoded.native->file = file;
    // Our RGBA32 surfaces are never RLE-encoded, so their pixels can be read directly.
    const SDL_Surface* rgba = decoded.native->surface;
    if (decoded.seeThrough)
        decoded.mask = AlphaMask::fromRGBA(static_cast<const uint8_t*>(rgba->pixels), rgba->w,
                                           rgba->h, rgba->pitch);
    return decoded;
}

namespace {
// On a software renderer a texture is pixels in memory as a decoded picture is, and making
// one from the other holds the picture twice for a while (the item sheet is 10 MB). A
// picture written in bands is inflated straight into the texture instead: made and locked
// here on the game's thread, filled on the decoding thread, unlocked when taken.
struct TextureToFill {
    SDL_Texture* texture = nullptr;
    uint64_t generation = 0;
    int width = 0, height = 0;
    PngRowsDestination rows;
};

TextureToFill textureToFill(const std::vector<uint8_t>& bytes) {
    TextureToFill fill;
    SDL_Renderer* r = sdl::renderer();
    if (!r || !sdl::isSoftware(r) || !pngReadInBands(bytes)) return fill;
    auto word = [&](size_t at) {
        return int(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                   uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]));
    };
    const int width = word(16), height = word(20);
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (!t) return fill;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(t);
        return fill;
    }
    fill.texture = t;
    fill.generation = sdl::rendererGeneration();
    fill.width = width;
    fill.height = height;
    fill.rows = PngRowsDestination{static_cast<uint8_t*>(pixels), pitch};
    return fill;
}

// On the decoding thread: the picture's bands inflated into the texture. False when they
// do not check out (the picture is then decoded the usual way).
bool fillTexture(const std::vector<uint8_t>& bytes, const std::string& file,
                 const TextureToFill& fill, Texture::Decoded& decoded) {
    const auto into = [&](int width, int height) {
        return width == fill.width && height == fill.height ? fill.rows : PngRowsDestination{};
    };
    if (!fill.texture || !readPngBandsWhole(bytes, into, decoded.mask)) return false;
    decoded.seeThrough = true;  // RGBA
    decoded.native = new NativeTexture();
    decoded.native->file = file;
    decoded.native->texture = fill.texture;
    decoded.native->generation = fill.generation;
    return true;
}
}  // namespace

struct Texture::Decoding::Job {
    std::vector<uint8_t> bytes;
    std::string file;
    TextureToFill fill;
    std::optional<Decoded> decoded;  // made on the thread, read once it is waited for
    SDL_Thread* thread = nullptr;
    void decode() {
        Decoded filled;
        if (fillTexture(bytes, file, fill, filled))
            decoded.emplace(std::move(filled));
        else
            decoded.emplace(decodeFile(bytes, file));
    }
    static int run(void* self) {
        static_cast<Job*>(self)->decode();
        return 0;
    }
    void wait() {
        if (thread) SDL_WaitThread(thread, nullptr);
        thread = nullptr;
        if (!decoded) decode();  // no thread could be had
        if (!fill.texture) return;
        // Back on the game's thread: the texture is the renderer's again.
        const bool current = fill.generation == sdl::rendererGeneration() && sdl::renderer();
        const bool used = decoded->native && decoded->native->texture == fill.texture;
        if (current) {
            SDL_UnlockTexture(fill.texture);
            if (used) {
                SDL_SetTextureBlendMode(fill.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(fill.texture, SDL_ScaleModeLinear);
            } else {
                SDL_DestroyTexture(fill.texture);
            }
        }
        fill = TextureToFill{};
    }
};

Texture::Decoding::Decoding(std::vector<uint8_t> bytes, std::string file)
    : job_(new Job{std::move(bytes), std::move(file), {}, std::nullopt, nullptr}) {
    job_->fill = textureToFill(job_->bytes);
    job_->thread = SDL_CreateThread(&Job::run, "decode", job_);
}

Texture::Decoding::~Decoding() {
    job_->wait();
    delete job_;
}

Texture::Decoded Texture::Decoding::take() {
    job_->wait();
    return std::move(*job_->decoded);
}

Texture* Texture::createFromDecoded(Decoded decoded, const std::string& file) {
    if (!decoded.failure.empty()) std::fprintf(stderr, "%s\n", decoded.failure.c_str());
    Texture* t = adoptNative(std::exchange(decoded.native, nullptr), file);
    if (t && decoded.seeThrough) t->alphaMask_ = std::move(decoded.mask);
    uploadNow(t);
    return t;
}

Texture* Texture::createFromRGBA(const uint8_t* pixels, int width, int height,
                                 const std::string& name) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, pixels + size_t(y) * width * 4,
                    size_t(width) * 4);
    Texture* t = adoptNative(fromSurface(s), name);
    if (t) t->keepAlphaMask();
    return t;
}

void Texture::keepAlphaMask() {
    SDL_Surface* s = native_ ? native_->surface : nullptr;
    if (!s) return;
    // Our RGBA32 surfaces are never RLE-encoded, so their pixels can be read directly.
    alphaMask_ = AlphaMask::fromRGBA(static_cast<const uint8_t*>(s->pixels), s->w, s->h, s->pitch);
}

Texture* Texture::adopt(NativeTexture* native, int width, int height, const std::string& name) {
    static uint64_t lastId = 0;
    auto* t = new Texture();
    t->id_ = ++lastId;
    t->native_ = native;
    t->width_ = width;
    t->height_ = height;
    t->name_ = name;
    t->autorelease();
    return t;
}

bool Texture::lodgeIn(Texture* host, int x, int y) {
    if (!host || host == this || !native_ || !host->native_ || host->native_->pooledTarget)
        return false;
    SDL_Texture* into = sdl::textureFor(host->native_);
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (!into || SDL_QueryTexture(into, &format, &access, &w, &h) != 0 ||
        access == SDL_TEXTUREACCESS_TARGET || !SDL_ISPIXELFORMAT_ALPHA(format))
        return false;
    if (x < 1 || y < 1 || x + width_ + 1 > w || y + height_ + 1 > h) return false;
    // This picture's own pixels: still decoded, or read again.
    SDL_Surface* own = native_->surface;
    SDL_Surface* read = nullptr;
    if (!own && (!native_->file.empty() || !native_->encoded.empty()))
        own = read = decodeAgain(*native_);
    if (!own || own->format->format != SDL_PIXELFORMAT_RGBA32 || own->w != width_ ||
        own->h != height_) {
        if (read) SDL_FreeSurface(read);
        return false;
    }
    // The picture with its edge texels repeated once around it.
    const int bw = width_ + 2, bh = height_ + 2;
    std::vector<uint8_t> bordered(size_t(bw) * size_t(bh) * 4);
    for (int by = 0; by < bh; ++by) {
        const int sy = std::clamp(by - 1, 0, height_ - 1);
        const auto* row = static_cast<const uint8_t*>(own->pixels) + size_t(sy) * own->pitch;
        for (int bx = 0; bx < bw; ++bx) {
            const int sx = std::clamp(bx - 1, 0, width_ - 1);
            std::memcpy(&bordered[(size_t(by) * bw + bx) * 4], row + size_t(sx) * 4, 4);
        }
    }
    if (read) SDL_FreeSurface(read);
    std::vector<uint8_t> converted(size_t(bw) * size_t(bh) * 4);
    const SDL_Rect area{x - 1, y - 1, bw, bh};
    if (SDL_ConvertPixels(bw, bh, SDL_PIXELFORMAT_RGBA32, bordered.data(), bw * 4, format,
                          converted.data(), bw * 4) != 0 ||
        SDL_UpdateTexture(into, &area, converted.data(), bw * 4) != 0)
        return false;
    native_->lodgedInto = into;
    native_->lodgedGeneration = host->native_->generation;
    host_ = host;
    hostX_ = x;
    hostY_ = y;
    return true;
}

Texture* Texture::lodgedHost() const {
    if (!host_ || !native_) return nullptr;
    const NativeTexture* h = host_->native_;
    if (!h || h->texture != native_->lodgedInto || h->generation != native_->lodgedGeneration ||
        h->generation != sdl::rendererGeneration())
        return nullptr;
    return host_.get();
}

Texture::~Texture() {
    if (host_) releaseRoom(host_->id(), hostX_, hostY_);
    if (!native_) return;
    // A texture of a renderer that was destroyed went with it.
    if (native_->texture && native_->generation == sdl::rendererGeneration() && sdl::renderer()) {
        if (native_->pooledTarget)
            sdl::returnTarget(native_->texture);
        else
            SDL_DestroyTexture(native_->texture);
    }
    if (native_->surface) SDL_FreeSurface(native_->surface);
    delete native_;
}

}  // namespace stage
