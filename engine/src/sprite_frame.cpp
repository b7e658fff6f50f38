// Sprite frames and the cache that reads them from property-list sheets.
#include "stage/sprite_frame.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "stage/plist.h"

namespace stage {

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    return createObject<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
    if (!texture) return false;
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return true;
}

namespace {

struct FrameEntry {
    RefPtr<SpriteFrame> frame;
    std::string sheet;  // the plist it came from; empty when added by code
};

std::map<std::string, FrameEntry>& frames() {
    static std::map<std::string, FrameEntry> byName;
    return byName;
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// One frame's dictionary in the given sheet format (0 to 3) → frame geometry.
struct FrameGeometry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

FrameGeometry readFrame(const PlistValue& d, int format) {
    FrameGeometry g;
    switch (format) {
        case 0:
            g.rect = Rect(float(d.getNumber("x")), float(d.getNumber("y")),
                          float(d.getNumber("width")), float(d.getNumber("height")));
            g.offset = Vec2(float(d.getNumber("offsetX")), float(d.getNumber("offsetY")));
            g.original = Size(std::fabs(float(d.getNumber("originalWidth"))),
                              std::fabs(float(d.getNumber("originalHeight"))));
            break;
        case 1:
        case 2:
            g.rect = parseRectString(d.getString("frame"));
            g.rotated = format == 2 && d.getBool("rotated");
            g.offset = parsePointString(d.getString("offset"));
            g.original = parseSizeString(d.getString("sourceSize"));
            break;
        default: {  // 3
            const Size size = parseSizeString(d.getString("spriteSize"));
            const Rect tr = parseRectString(d.getString("textureRect"));
            g.rect = Rect(tr.origin.x, tr.origin.y, size.width > 0 ? size.width : tr.size.width,
                          size.height > 0 ? size.height : tr.size.height);
            g.rotated = d.getBool("textureRotated");
            g.offset = parsePointString(d.getString("spriteOffset"));
            g.original = parseSizeString(d.getString("spriteSourceSize"));
            break;
        }
    }
    return g;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const PlistValue root = PlistValue::parseFile(plist);
    const PlistValue* frameDict = root.find("frames");
    if (!frameDict || !frameDict->isDict()) {
        std::fprintf(stderr, "stage: cannot read sheet %s\n", plist.c_str());
        return false;
    }
    int format = 0;
    std::string textureFile;
    if (const PlistValue* meta = root.find("metadata")) {
        format = int(meta->getNumber("format", 0));
        textureFile = meta->getString("realTextureFileName", meta->getString("textureFileName"));
    }
    if (format < 0 || format > 3) {
        std::fprintf(stderr, "stage: sheet %s has unknown format %d\n", plist.c_str(), format);
        return false;
    }
    if (textureFile.empty()) {
        // No name in the metadata: the picture next to the sheet with the same name.
        textureFile = plist.substr(0, plist.find_last_of('.')) + ".png";
    } else if (textureFile.front() != '/') {
        textureFile = folderOf(plist) + textureFile;
    }
    Texture* texture = TextureCache::instance().addImage(textureFile);
    if (!texture) {
        std::fprintf(stderr, "stage: sheet %s: no texture %s\n", plist.c_str(),
                     textureFile.c_str());
        return false;
    }

    removeSpriteFramesFromFile(plist);
    for (const auto& [name, d] : frameDict->dict()) {
        const FrameGeometry g = readFrame(d, format);
        SpriteFrame* frame = SpriteFrame::create(texture, g.rect, g.rotated, g.offset, g.original);
        if (!frame) continue;
        frames()[name] = {RefPtr<SpriteFrame>(frame), plist};
        if (const PlistValue* aliases = d.find("aliases"))
            for (const PlistValue& alias : aliases->array())
                frames()[alias.asString()] = {RefPtr<SpriteFrame>(frame), plist};
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames()[name] = {RefPtr<SpriteFrame>(frame), ""};
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames().find(name);
    return it == frames().end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    for (auto it = frames().begin(); it != frames().end();) {
        if (it->second.sheet == plist)
            it = frames().erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeAll() {
    frames().clear();
}

size_t SpriteFrameCache::size() const {
    return frames().size();
}

}  // namespace stage
