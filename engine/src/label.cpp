#include "stage/label.h"

#include <cmath>
#include <map>

#include "label_textures.h"
#include "sdl/sdl_font.h"
#include "stage/texture.h"

namespace stage {

namespace {

constexpr const char* kBundledFont = "fonts/wqy-microhei.ttc";

std::map<std::string, std::string>& fontFiles() {
    static std::map<std::string, std::string> files = {{"微软雅黑", kBundledFont}};
    return files;
}

const std::string& fileForFont(const std::string& name) {
    static const std::string fallback = kBundledFont;
    auto it = fontFiles().find(name);
    return it == fontFiles().end() ? fallback : it->second;
}

}  // namespace

void Label::mapFont(const std::string& fontName, const std::string& file) {
    fontFiles()[fontName] = file;
}

Label* Label::create(const std::string& utf8Text, const std::string& fontName, float fontSize) {
    return createObject<Label>(utf8Text, fontName, fontSize);
}

bool Label::init(const std::string& utf8Text, const std::string& fontName, float fontSize) {
    if (!Sprite::init()) return false;
    text_ = utf8Text;
    font_ = fontName;
    size_ = fontSize;
    rasterise();
    return true;
}

void Label::setString(const std::string& utf8Text) {
    if (utf8Text == text_) return;
    text_ = utf8Text;
    rasterise();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == font_) return;
    font_ = fontName;
    rasterise();
}

void Label::setFontSize(float size) {
    if (size == size_) return;
    size_ = size;
    rasterise();
}

// One design point is one texel: the text is drawn at its point size in pixels and the
// content size is the rendered picture's size.
void Label::rasterise() {
    ++rasterCount_;
    const std::string& file = fileForFont(font_);
    const int pixelSize = int(std::lround(size_));
    if (Texture* kept = label_textures::find(file, pixelSize, text_)) {
        setTexture(kept);
        setTextureRect(Rect(0, 0, kept->getContentSize().width, kept->getContentSize().height));
        return;
    }
    sdl::RasterText raster;
    sdl::rasteriseText(file, pixelSize, text_, raster);
    if (raster.width <= 0 || raster.height <= 0 || raster.rgba.empty()) {
        setTexture(nullptr);
        setContentSize(Size(0, float(raster.height)));
        return;
    }
    Texture* texture =
        Texture::createFromRGBA(raster.rgba.data(), raster.width, raster.height, "label:" + text_);
    TextureCache::instance().lodgeText(texture);
    label_textures::keep(file, pixelSize, text_, texture);
    setTexture(texture);
    setTextureRect(Rect(0, 0, float(raster.width), float(raster.height)));
}

}  // namespace stage
