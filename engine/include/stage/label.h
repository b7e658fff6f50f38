#pragma once
// Text in a TrueType font. Font names map to files in the assets' fonts/ folder
// ("微软雅黑" and unknown names map to the bundled CJK font). The content size is the
// rendered text's size in points; the text is rasterised again only when the text, font
// or size changes, so rewriting the same text every frame costs nothing.
#include <string>

#include "stage/sprite.h"

namespace stage {

class Label : public Sprite {
  public:
    static Label* create(const std::string& utf8Text, const std::string& fontName, float fontSize);
    bool init(const std::string& utf8Text, const std::string& fontName, float fontSize);

    void setString(const std::string& utf8Text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    void setFontSize(float size);
    const std::string& getFontName() const { return font_; }
    float getFontSize() const { return size_; }

    // How many times this label has rasterised its text (for tests).
    int rasterCount() const { return rasterCount_; }

    // Registers a font file (relative to the assets) for a font name.
    static void mapFont(const std::string& fontName, const std::string& file);

  protected:
    void rasterise();
    std::string text_, font_;
    float size_ = 12;
    int rasterCount_ = 0;
};

}  // namespace stage
