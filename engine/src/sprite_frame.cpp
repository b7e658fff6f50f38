// Sprite frames and the cache that reads them from property-list sheets.
#include "stage/sprite_frame.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "free_room.h"
#include "stage/asset_error.h"
#include "stage/files.h"
#include "stage/plist.h"

namespace stage {

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    return createObject<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

// Fails on a null texture, which is why addSpriteFramesWithFile tests each created frame before
// storing it.
bool SpriteFrame::init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
    if (!texture) return false;
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    // An original size with a zero or negative side falls back to the rectangle's size. For a 30 ×
    // 20 rectangle with original 0 × 0 this gives 30 × 20, so Sprite::setDisplayFrame finds no
    // trimmed margin and places the picture by its offset alone.
    originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return true;
}

namespace {

// One name's entry. Aliases have entries of their own that share the same frame.
struct FrameEntry {
    RefPtr<SpriteFrame> frame;
    std::string sheet;  // the plist it came from; empty when added by code
};

std::map<std::string, FrameEntry>& frames() {
    static std::map<std::string, FrameEntry> byName;
    return byName;
}

// Keeps the trailing slash, so a file name can be appended directly: "ui/items.plist" gives "ui/",
// and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The sheet formats the reader knows: what sheet packers write today.
constexpr int kFirstFormat = 2, kLastFormat = 3;

// One frame's dictionary in the given sheet format → frame geometry.
struct FrameGeometry {
    // Width and height are those of the upright picture, even when it is stored turned; the area
    // taken in the texture is then height × width.
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

// False when the frame has no rectangle of at least one texel.
bool readFrame(const PlistValue& d, int format, FrameGeometry& g) {
    Rect r;
    if (format == 2) {
        if (!parseRectString(d.getString("frame"), r)) return false;
        g.rect = r;
        g.rotated = d.getBool("rotated");
        g.offset = parsePointString(d.getString("offset"));
        g.original = parseSizeString(d.getString("sourceSize"));
    } else {  // 3
        if (!parseRectString(d.getString("textureRect"), r)) return false;
        const Size size = parseSizeString(d.getString("spriteSize"));
        g.rect = Rect(r.origin.x, r.origin.y, size.width > 0 ? size.width : r.size.width,
                      size.height > 0 ? size.height : r.size.height);
        g.rotated = d.getBool("textureRotated");
        g.offset = parsePointString(d.getString("spriteOffset"));
        g.original = parseSizeString(d.getString("spriteSourceSize"));
    }
    const Rect& k = g.rect;
    return std::isfinite(k.origin.x) && std::isfinite(k.origin.y) && std::isfinite(k.size.width) &&
           std::isfinite(k.size.height) && k.size.width > 0 && k.size.height > 0;
}

// Whether the frame (in points; a turned frame's texels lie across) is all in the picture.
bool insidePicture(const FrameGeometry& g, const Texture& picture) {
    const float w = g.rotated ? g.rect.size.height : g.rect.size.width;
    const float h = g.rotated ? g.rect.size.width : g.rect.size.height;
    const Size size = picture.getContentSize();
    return g.rect.origin.x >= 0 && g.rect.origin.y >= 0 && g.rect.origin.x + w <= size.width &&
           g.rect.origin.y + h <= size.height;
}

// The sheet's format, or why it is none the reader knows.
bool readFormat(const PlistValue* meta, int& format, std::string& why) {
    const PlistValue* f = meta ? meta->find("format") : nullptr;
    const bool number =
        f && (f->kind() == PlistValue::Kind::Integer || f->kind() == PlistValue::Kind::Real);
    if (number && f->asNumber() >= kFirstFormat && f->asNumber() <= kLastFormat &&
        f->asNumber() == std::floor(f->asNumber())) {
        format = int(f->asNumber());
        return true;
    }
    why = !f ? "a sheet that does not say its format"
             : "a sheet of format \"" + f->asString() + "\", not one this reader knows (" +
                   std::to_string(kFirstFormat) + " or " + std::to_string(kLastFormat) + ")";
    return false;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

namespace {

// A sheet as read from its file: the picture it names and each frame's geometry under
// its names (aliases included).
struct ParsedSheet {
    std::vector<uint8_t> bytes;  // the file as it was read
    std::string textureFile;
    std::vector<std::pair<std::vector<std::string>, FrameGeometry>> frames;
};

// Sheets already read. The game loads the same sheets again for every round and every
// menu; parsing a large sheet's property list again costs far more than the round's
// whole set-up. A file whose bytes changed since is read anew.
std::map<std::string, ParsedSheet>& parsedSheets() {
    static std::map<std::string, ParsedSheet> byFile;
    return byFile;
}

// A frame's geometry in points, from one in the sheet's pixels.
FrameGeometry inPoints(FrameGeometry g, int scale) {
    if (scale == 1) return g;
    const float s = float(scale);
    g.rect = Rect(g.rect.origin.x / s, g.rect.origin.y / s, g.rect.size.width / s,
                  g.rect.size.height / s);
    g.offset = Vec2(g.offset.x / s, g.offset.y / s);
    g.original = Size(g.original.width / s, g.original.height / s);
    return g;
}

// The sheet `plist` as read from `source` (itself, or its double-size copy at `scale`
// pixels a point). Kept by the file read.
const ParsedSheet* parseSheetFile(const std::string& plist, const std::string& source, int scale,
                                  bool report) {
    std::vector<uint8_t> bytes;
    if (!Files::instance().readWhole(source, bytes)) {
        if (report) reportAssetError(source, "the sheet cannot be read");
        return nullptr;
    }
    auto known = parsedSheets().find(source);
    if (known != parsedSheets().end() && known->second.bytes == bytes) return &known->second;

    std::string error;
    const PlistValue root = PlistValue::parse(bytes, &error);
    const PlistValue* frameDict = root.find("frames");
    if (!frameDict || !frameDict->isDict()) {
        if (report)
            reportAssetError(source, error.empty() ? "not a sheet (no frames in a property list)"
                                                   : "not a sheet (" + error + ")");
        return nullptr;
    }
    int format = 0;
    std::string why;
    const PlistValue* meta = root.find("metadata");
    if (!readFormat(meta, format, why)) {
        if (report) reportAssetError(source, why);
        return nullptr;
    }
    ParsedSheet sheet;
    sheet.bytes = std::move(bytes);
    sheet.textureFile = meta->getString("realTextureFileName", meta->getString("textureFileName"));
    if (sheet.textureFile.empty()) {
        // No name in the metadata: the picture next to the sheet with the same name.
        sheet.textureFile = plist.substr(0, plist.find_last_of('.')) + ".png";
    } else if (sheet.textureFile.front() != '/') {
        sheet.textureFile = folderOf(plist) + sheet.textureFile;
    }
    for (const auto& [name, d] : frameDict->dict()) {
        std::vector<std::string> names{name};
        if (const PlistValue* aliases = d.find("aliases"))
            for (const PlistValue& alias : aliases->array()) names.push_back(alias.asString());
        FrameGeometry g;
        if (!readFrame(d, format, g)) {
            if (report) reportAssetError(source, "the frame " + name + " has no rectangle");
            return nullptr;
        }
        sheet.frames.emplace_back(std::move(names), inPoints(g, scale));
    }
    return &(parsedSheets()[source] = std::move(sheet));
}

// `report`: whether a sheet that cannot be read is said (else it is left to the load).
// The frames come out in points whichever set the sheet is read from, and its picture is
// named as the usual sheet names it (the picture cache picks its set the same way).
const ParsedSheet* parseSheet(const std::string& plist, bool report = true) {
    const auto [source, scale] = chosenCopyOf(plist);
    return parseSheetFile(plist, source, scale, report);
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const ParsedSheet* sheet = parseSheet(plist);
    if (!sheet) return false;
    Texture* texture = TextureCache::instance().addImage(sheet->textureFile);
    if (!texture) {
        reportAssetError(plist, "its picture " + sheet->textureFile + " cannot be loaded");
        return false;
    }

    for (const auto& [names, g] : sheet->frames) {
        if (insidePicture(g, *texture)) continue;
        reportAssetError(plist, "the frame " + names.front() + " lies outside its picture " +
                                    sheet->textureFile);
        return false;
    }
    removeSpriteFramesFromFile(plist);
    for (const auto& [names, g] : sheet->frames) {
        SpriteFrame* frame = SpriteFrame::create(texture, g.rect, g.rotated, g.offset, g.original);
        if (!frame) continue;
        for (const std::string& name : names) frames()[name] = {RefPtr<SpriteFrame>(frame), plist};
    }
    return true;
}

std::vector<TexelRect> frameRectsOn(const Texture* texture) {
    std::vector<TexelRect> rects;
    for (const auto& [name, entry] : frames()) {
        const SpriteFrame& f = *entry.frame;
        if (f.getTexture() != texture) continue;
        const Rect& r = f.getRect();  // in points: the texture's pixels over its scale
        const float s = float(texture->getScale());
        // Whole texels around the rectangle, which may lie at fractions.
        const int x0 = int(std::floor(r.minX() * s)), y0 = int(std::floor(r.minY() * s));
        const float w = f.isRotated() ? r.size.height : r.size.width;
        const float h = f.isRotated() ? r.size.width : r.size.height;
        rects.push_back(TexelRect{x0, y0, int(std::ceil((r.minX() + w) * s)) - x0,
                                  int(std::ceil((r.minY() + h) * s)) - y0});
    }
    return rects;
}

// Sheets that fail are skipped silently here and reported when they are really loaded. The parsed
// ones are kept, so that load need not parse them again.
void SpriteFrameCache::decodeAhead(const std::vector<std::string>& plists) {
    std::vector<std::string> pictures;
    for (const std::string& plist : plists)
        if (const ParsedSheet* sheet = parseSheet(plist, false))
            pictures.push_back(sheet->textureFile);
    TextureCache::instance().decodeAhead(pictures);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // The empty sheet name keeps this frame when a sheet's frames are removed by file name.
    if (frame) frames()[name] = {RefPtr<SpriteFrame>(frame), ""};
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames().find(name);
    return it == frames().end() ? nullptr : it->second.frame.get();
}

// Drops the frames only; the parsed sheet stays, so adding it again is quick.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    for (auto it = frames().begin(); it != frames().end();) {
        if (it->second.sheet == plist)
            it = frames().erase(it);
        else
            ++it;
    }
}

// Also forgets the parsed sheets, so pointers from parseSheet must not be kept across this call.
void SpriteFrameCache::removeAll() {
    frames().clear();
    parsedSheets().clear();
}

// Counts names, not distinct frames: a frame with two aliases counts three times.
size_t SpriteFrameCache::size() const {
    return frames().size();
}

}  // namespace stage
