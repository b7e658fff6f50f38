#pragma once
// A named rectangle of a texture, as packed by sprite-sheet tools.
#include <string>
#include <unordered_map>

#include "stage/geometry.h"
#include "stage/ref.h"
#include "stage/texture.h"

namespace stage {

class SpriteFrame : public Ref {
  public:
    // rect: in the texture's points (its pixels over its scale: a double-size sheet's
    // frames are in the same points as the usual one's), as stored in the sheet (unrotated size
    // when !rotated; when rotated the picture is stored turned 90° clockwise and rect.size is the
    // original, unturned size). offset: of the trimmed rectangle's centre from the original's
    // centre (y up). originalSize: the untrimmed picture size.
    static SpriteFrame* create(Texture* texture, Rect rect, bool rotated = false, Vec2 offset = {},
                               Size originalSize = {});
    bool init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }

  private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

// All loaded frames by name, across every sheet.
class SpriteFrameCache {
  public:
    static SpriteFrameCache& instance();
    // Reads an XML property-list sheet (formats 2 and 3); the texture file is the one
    // named in its metadata, relative to the sheet. With the double-size set of pictures
    // chosen (TextureCache::setPictureScale), a sheet that has a copy in the double-size
    // folder is read from there: its frames, in its pixels, come out in points. Returns false when
    // the file cannot be read or parsed. Loading the same sheet again replaces its frames (a file
    // whose bytes are unchanged is not parsed again).
    bool addSpriteFramesWithFile(const std::string& plist);
    // The pictures of these sheets, for a screen about to load them all: decoded side by
    // side ahead of their loads (see TextureCache::decodeAhead). A sheet that cannot be
    // read is left for its load to say so.
    void decodeAhead(const std::vector<std::string>& plists);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeAll();
    size_t size() const;
};

}  // namespace stage
