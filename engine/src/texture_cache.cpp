#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "display.h"
#include "free_room.h"
#include "label_textures.h"
#include "stage/asset_error.h"
#include "stage/files.h"
#include "stage/platform.h"
#include "stage/texture.h"

namespace stage {

namespace {
std::map<std::string, RefPtr<Texture>>& textures() {
    static std::map<std::string, RefPtr<Texture>> byName;
    return byName;
}

// The pictures being decoded ahead, each on its own thread.
std::map<std::string, std::unique_ptr<Texture::Decoding>>& ahead() {
    static std::map<std::string, std::unique_ptr<Texture::Decoding>> byName;
    return byName;
}

// The sheet picture each picture asks to be kept in (TextureCache::lodgeIn).
std::map<std::string, std::string>& hosts() {
    static std::map<std::string, std::string> byPicture;
    return byPicture;
}

// The rooms given out in each host (by its id), edges included, each until the picture
// in it goes. Never freed: a texture let go at exit still gives its room back.
std::map<uint64_t, std::vector<TexelRect>>& roomsGiven() {
    static auto* byHost = new std::map<uint64_t, std::vector<TexelRect>>();
    return *byHost;
}

std::string& textsHost() {
    static std::string file;
    return file;
}

int& chosenPictureScale() {
    static int scale = 1;
    return scale;
}

// Puts `guest` in room of `host` that neither the host's frames nor its other guests
// (with their repeated edges) reach.
void lodge(Texture* guest, Texture* host) {
    if (!guest || !host || guest->lodgedHost()) return;
    // Texels are copied one to one: a picture of another scale would change size in it.
    if (guest->getScale() != host->getScale()) return;
    std::vector<TexelRect>& given = roomsGiven()[host->id()];
    std::vector<TexelRect> taken = frameRectsOn(host);
    taken.insert(taken.end(), given.begin(), given.end());
    const std::optional<TexelRect> room =
        findFreeRoom(host->getPixelsWide(), host->getPixelsHigh(), taken,
                     guest->getPixelsWide() + 2, guest->getPixelsHigh() + 2);
    if (room && guest->lodgeIn(host, room->x + 1, room->y + 1)) given.push_back(*room);
}

Texture* keep(const std::string& file, Texture* t, int scale) {
    t->setScale(scale);
    textures()[file] = t;
    if (auto it = hosts().find(file); it != hosts().end()) {
        auto host = textures().find(it->second);
        if (host != textures().end()) lodge(t, host->second.get());
    }
    return t;
}

}  // namespace

int pictureScaleFor(float pixelsPerPoint) {
    return pixelsPerPoint >= 2.0f ? 2 : 1;
}

std::pair<std::string, int> chosenCopyOf(const std::string& file) {
    if (chosenPictureScale() < 2) return {file, 1};
    const std::string doubled = doubleSizeName(file);
    if (!doubled.empty() && Files::instance().exists(doubled)) return {doubled, 2};
    return {file, 1};
}

std::string doubleSizeName(const std::string& file) {
    const std::string folder = kDoubleSizeFolder;
    if (file.empty() || file.front() == '/' || file.compare(0, folder.size(), folder) == 0)
        return "";
    return folder + file;
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

void TextureCache::setPictureScale(int scale) {
    chosenPictureScale() = scale >= 2 ? 2 : 1;
}

int TextureCache::pictureScale() const {
    return chosenPictureScale();
}

namespace {
// The texture of `file` from `source` (itself or its double-size copy), as decoded ahead or
// read now; null with the reason in `why`.
Texture* loadFrom(const std::string& file, const std::string& source, std::string& why) {
    Texture* t = nullptr;
    if (auto it = ahead().find(file); it != ahead().end() && it->second) {
        const std::unique_ptr<Texture::Decoding> decoding = std::move(it->second);
        ahead().erase(it);
        t = Texture::createFromDecoded(decoding->take(), source);
    } else {
        std::vector<uint8_t> bytes;
        if (!Files::instance().readWhole(source, bytes)) {
            why = "the picture cannot be read";
            return nullptr;
        }
        if (why = Texture::refusal(bytes); !why.empty()) return nullptr;
        t = Texture::createFromFileBytes(bytes, source);
    }
    if (!t) why = "not a picture that can be decoded";
    return t;
}
}  // namespace

Texture* TextureCache::addImage(const std::string& file) {
    if (Texture* t = find(file)) return t;
    const auto [source, scale] = chosenCopyOf(file);
    std::string why;
    if (Texture* t = loadFrom(file, source, why)) return keep(file, t, scale);
    if (scale > 1) {
        // A double-size copy the renderer cannot take (larger than its largest texture) or
        // that does not decode: the usual picture stands in, in the same points.
        std::fprintf(stderr, "stage: %s: %s; the usual picture instead\n", source.c_str(),
                     why.c_str());
        if (Texture* t = loadFrom(file, file, why)) return keep(file, t, 1);
        reportAssetError(file, why);
        return nullptr;
    }
    reportAssetError(source, why);
    return nullptr;
}

void TextureCache::decodeAhead(const std::vector<std::string>& files) {
    if (!platform::hasThreads()) return;
    for (const std::string& file : files) {
        if (find(file) || ahead().count(file)) continue;
        const std::string source = chosenCopyOf(file).first;
        std::vector<uint8_t> bytes;
        // One that cannot be read or is refused is left to addImage, which says why; one
        // that goes straight into its texture is never decoded whole.
        if (!Files::instance().readWhole(source, bytes)) continue;
        if (!Texture::refusal(bytes).empty() || Texture::goesStraightIntoTexture(bytes)) continue;
        ahead()[file] = std::make_unique<Texture::Decoding>(std::move(bytes), source);
    }
}

bool TextureCache::isDecodedAhead(const std::string& file) const {
    return ahead().count(file) > 0;
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = textures().find(file);
    return it == textures().end() ? nullptr : it->second.get();
}

void TextureCache::lodgeIn(const std::string& picture, const std::string& host) {
    hosts()[picture] = host;
    Texture* guest = find(picture);
    Texture* sheet = find(host);
    if (guest && sheet) lodge(guest, sheet);
}

void TextureCache::lodgeTextsIn(const std::string& host) {
    textsHost() = host;
}

void TextureCache::lodgeText(Texture* text) {
    if (textsHost().empty()) return;
    if (Texture* host = find(textsHost())) lodge(text, host);
}

void releaseRoom(uint64_t hostId, int x, int y) {
    auto it = roomsGiven().find(hostId);
    if (it == roomsGiven().end()) return;
    std::vector<TexelRect>& rooms = it->second;
    rooms.erase(std::remove_if(rooms.begin(), rooms.end(),
                               [&](const TexelRect& r) { return r.x + 1 == x && r.y + 1 == y; }),
                rooms.end());
}

void TextureCache::purgeUnused() {
    // A count of one is the cache's own reference: nothing else uses the texture. A
    // picture kept in a sheet holds the sheet: once it goes, the sheet may be unused too.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto it = textures().begin(); it != textures().end();) {
            if (it->second->referenceCount() == 1) {
                it = textures().erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
    }
    display::releaseSpareTargets();
}

void TextureCache::removeAll() {
    ahead().clear();  // joins the decodes in hand and drops their pixels
    textures().clear();
    label_textures::clear();
}

size_t TextureCache::size() const {
    return textures().size();
}

}  // namespace stage
