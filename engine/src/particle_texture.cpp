#include "particle_texture.h"

#include <map>

#include "stage/ref.h"
#include "stage/texture.h"

namespace stage {

namespace {

// Textures keep what it takes to decode them again and upload again to a new renderer,
// so these stay valid when the stage is closed and opened again.
std::map<std::string, RefPtr<Texture>>& embedded() {
    static std::map<std::string, RefPtr<Texture>> textures;
    return textures;
}

}  // namespace

Texture* particleTexture(const std::string& plistFile, const std::string& textureFile,
                         const std::vector<uint8_t>& imageBytes) {
    if (!imageBytes.empty()) {
        RefPtr<Texture>& slot = embedded()[plistFile];
        if (!slot) slot = Texture::createFromImageBytes(imageBytes, plistFile + ":texture");
        if (slot) return slot.get();
    }
    if (textureFile.empty()) return nullptr;
    return TextureCache::instance().addImage(textureFile);
}

void purgeParticleTextures() {
    embedded().clear();
}

}  // namespace stage
