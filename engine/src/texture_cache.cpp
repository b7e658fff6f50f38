#include <map>

#include "stage/asset_error.h"
#include "stage/files.h"
#include "stage/texture.h"

namespace stage {

namespace {
std::map<std::string, RefPtr<Texture>>& textures() {
    static std::map<std::string, RefPtr<Texture>> byName;
    return byName;
}
}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& file) {
    if (Texture* t = find(file)) return t;
    std::vector<uint8_t> bytes;
    if (!Files::instance().readWhole(file, bytes)) {
        reportAssetError(file, "the picture cannot be read");
        return nullptr;
    }
    Texture* t = Texture::createFromFileBytes(bytes, file);
    if (!t) {
        reportAssetError(file, "not a picture that can be decoded");
        return nullptr;
    }
    textures()[file] = t;
    return t;
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = textures().find(file);
    return it == textures().end() ? nullptr : it->second.get();
}

void TextureCache::purgeUnused() {
    // A count of one is the cache's own reference: nothing else uses the texture.
    for (auto it = textures().begin(); it != textures().end();) {
        if (it->second->referenceCount() == 1)
            it = textures().erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAll() {
    textures().clear();
}

size_t TextureCache::size() const {
    return textures().size();
}

}  // namespace stage
