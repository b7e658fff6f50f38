#include "stage/label.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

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

// A name without a mapping gets the bundled font. The reference stays valid while mappings are
// added, since std::map does not move its entries.
const std::string& fileForFont(const std::string& name) {
    static const std::string fallback = kBundledFont;
    auto it = fontFiles().find(name);
    return it == fontFiles().end() ? fallback : it->second;
}

// Crops or pads (with clear pixels) the raster to width × height, from its top-left corner:
// a text drawn at twice its size is a pixel or two off twice its usual size.
void fitRaster(sdl::RasterText& raster, int width, int height) {
    if (raster.width == width && raster.height == height) return;
    std::vector<uint8_t> fitted(size_t(width) * size_t(height) * 4, 0);
    const int rows = std::min(height, raster.height);
    const size_t rowBytes = size_t(std::min(width, raster.width)) * 4;
    for (int y = 0; y < rows; ++y)
        std::copy_n(raster.rgba.data() + size_t(y) * size_t(raster.width) * 4, rowBytes,
                    fitted.data() + size_t(y) * size_t(width) * 4);
    raster.rgba = std::move(fitted);
    raster.width = width;
    raster.height = height;
}

}  // namespace

// Replaces an earlier mapping of the same name. Labels already drawn keep their picture until
// their text, font name or size next changes.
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

// The text is drawn at its point size times the picture scale (TextureCache::pictureScale)
// in pixels. Its content size is the usual rendering's: at two pixels a point the picture is
// fitted to twice the size the text has at one, so that the layout stays the same point for
// point whatever set of pictures the screen has.
void Label::rasterise() {
    ++rasterCount_;
    const std::string& file = fileForFont(font_);
    const int pointSize = int(std::lround(size_));
    const int scale = TextureCache::instance().pictureScale();
    const int pixelSize = pointSize * scale;
    Texture* kept = label_textures::find(file, pixelSize, text_);
    if (kept && kept->getScale() == scale) {
        setTexture(kept);
        setTextureRect(Rect(0, 0, kept->getContentSize().width, kept->getContentSize().height));
        return;
    }
    sdl::RasterText raster;
    sdl::rasteriseText(file, pixelSize, text_, raster);
    if (scale > 1 && raster.width > 0 && raster.height > 0) {
        sdl::RasterText usual;
        sdl::rasteriseText(file, pointSize, text_, usual);
        fitRaster(raster, usual.width * scale, usual.height * scale);
    }
    if (raster.width <= 0 || raster.height <= 0 || raster.rgba.empty()) {
        setTexture(nullptr);
        setContentSize(Size(0, float(raster.height) / float(scale)));
        return;
    }
    Texture* texture =
        Texture::createFromRGBA(raster.rgba.data(), raster.width, raster.height, "label:" + text_);
    texture->setScale(scale);
    TextureCache::instance().lodgeText(texture);
    label_textures::keep(file, pixelSize, text_, texture);
    setTexture(texture);
    setTextureRect(Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

}  // namespace stage
