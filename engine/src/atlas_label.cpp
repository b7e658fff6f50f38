/*
 * Draws a string as one row of equal cells cut from a grid image, one byte of text per cell. Setup
 * stores the glyph size before it sets the text, because the content size is computed from both.
 * Drawing then turns the bytes into textured quads in reused scratch buffers and submits them in a
 * single call.
 */
#include "stage/atlas_label.h"

#include <vector>

namespace stage {

AtlasLabel* AtlasLabel::create(const std::string& text, const std::string& atlasFile,
                               int glyphWidth, int glyphHeight, char firstChar) {
    return createObject<AtlasLabel>(text, atlasFile, glyphWidth, glyphHeight, firstChar);
}

bool AtlasLabel::init(const std::string& text, const std::string& atlasFile, int glyphWidth,
                      int glyphHeight, char firstChar) {
    if (!Node::init() || glyphWidth <= 0 || glyphHeight <= 0) return false;
    atlas_ = TextureCache::instance().addImage(atlasFile);
    glyphW_ = glyphWidth;
    glyphH_ = glyphHeight;
    first_ = firstChar;
    setString(text);
    return true;
}

void AtlasLabel::setString(const std::string& text) {
    text_ = text;
    // The width counts bytes, including those the atlas has no glyph for: 5 bytes of 16-point
    // glyphs give 80.
    setContentSize(Size(float(text_.size()) * float(glyphW_), float(glyphH_)));
}

void AtlasLabel::render(RenderContext& ctx, const Transform& world) {
    if (!atlas_ || text_.empty()) return;
    // In points, as the glyphs are: a double-size atlas has the same glyphs in them.
    const int texW = int(atlas_->getContentSize().width),
              texH = int(atlas_->getContentSize().height);
    const int perRow = texW / glyphW_, rows = texH / glyphH_;
    if (perRow <= 0 || rows <= 0) return;

    const Color4 tint{ctx.color.r, ctx.color.g, ctx.color.b, uint8_t(ctx.opacity * 255.0f + 0.5f)};
    // Reused between frames: labels are drawn every frame.
    static thread_local std::vector<Vertex> vertices;
    static thread_local std::vector<int> indices;
    vertices.clear();
    indices.clear();
    for (size_t i = 0; i < text_.size(); ++i) {
        // Unsigned bytes keep codes above 127 positive where char is signed. With first_ '0' and
        // 10 cells per row, 'A' gives 65 - 48 = 17: column 7, row 1.
        const int index =
            int(static_cast<unsigned char>(text_[i])) - int(static_cast<unsigned char>(first_));
        if (index < 0 || index >= perRow * rows) continue;  // not in the atlas: a gap
        const float u0 = float((index % perRow) * glyphW_) / float(texW);
        const float v0 = float((index / perRow) * glyphH_) / float(texH);
        const float u1 = u0 + float(glyphW_) / float(texW);
        const float v1 = v0 + float(glyphH_) / float(texH);
        const float x0 = float(i) * float(glyphW_), x1 = x0 + float(glyphW_);
        const float y1 = float(glyphH_);
        // Counted from the vertices, not from i, since skipped characters add none.
        const int base = int(vertices.size());
        // The y = 0 edge takes v1, the cell's far edge in the texture, and the y1 edge takes v0.
        vertices.push_back({world.apply({x0, 0}), tint, u0, v1});
        vertices.push_back({world.apply({x1, 0}), tint, u1, v1});
        vertices.push_back({world.apply({x0, y1}), tint, u0, v0});
        vertices.push_back({world.apply({x1, y1}), tint, u1, v0});
        for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(base + k);
    }
    if (indices.empty()) return;
    ctx.drawTriangles(atlas_.get(), vertices.data(), int(vertices.size()), indices.data(),
                      int(indices.size()), BlendFunc::alpha());
}

}  // namespace stage
