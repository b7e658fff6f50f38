#pragma once
// Text drawn from an atlas image of equal-width glyphs laid out left to right in
// character order from a first character. Characters outside the atlas are skipped
// (drawn as empty space). Content size = glyph count × glyph width by glyph height.
#include <string>
#include <vector>

#include "stage/node.h"
#include "stage/render.h"
#include "stage/texture.h"

namespace stage {

class AtlasLabel : public Node {
  public:
    static AtlasLabel* create(const std::string& text, const std::string& atlasFile, int glyphWidth,
                              int glyphHeight, char firstChar = '0');
    bool init(const std::string& text, const std::string& atlasFile, int glyphWidth,
              int glyphHeight, char firstChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void render(RenderContext& ctx, const Transform& world) override;

  protected:
    std::string text_;
    RefPtr<Texture> atlas_;
    int glyphW_ = 0, glyphH_ = 0;
    char first_ = '0';
};

}  // namespace stage
