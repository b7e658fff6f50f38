#pragma once
// A GPU texture made from an image file or from pixels.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "stage/alpha_mask.h"
#include "stage/geometry.h"
#include "stage/ref.h"

namespace stage {

struct NativeTexture;  // the platform's texture handle, defined in src/sdl

class Texture : public Ref {
  public:
    // The most pixels a side a picture may have: kLargestSide, or fewer where the
    // renderer's textures cannot be that large.
    static constexpr int kLargestSide = 8192;
    static int largestSide();
    // Why picture bytes are refused before any of their pixels are allocated: a header
    // claiming more than largestSide() pixels a side (a 60000 × 60000 picture would take
    // 14 GB to decode). Empty when they may be decoded.
    static std::string refusal(const std::vector<uint8_t>& bytes);

    // Decodes PNG or JPEG bytes (as read from a file); null when they cannot be decoded
    // or are refused.
    static Texture* createFromImageBytes(const std::vector<uint8_t>& bytes,
                                         const std::string& name = "");
    // Decodes the bytes read from a PNG or JPEG file (through Files), named after it; null
    // when they cannot be decoded. Once the picture is on the GPU only the file's name is
    // kept: a later renderer has the file read again.
    static Texture* createFromFileBytes(const std::vector<uint8_t>& bytes, const std::string& file);
    // A picture file's bytes decoded, on any thread (nothing here touches the renderer):
    // what createFromFileBytes makes its texture of. Frees its pixels unless taken.
    struct Decoded {
        Decoded() = default;
        Decoded(Decoded&& other) noexcept;
        Decoded& operator=(Decoded&&) = delete;
        ~Decoded();
        NativeTexture* native = nullptr;  // null when the bytes could not be decoded
        bool seeThrough = false;
        AlphaMask mask;       // when seeThrough
        std::string failure;  // why it could not be decoded, said when the texture is made
    };
    static Decoded decodeFile(const std::vector<uint8_t>& bytes, const std::string& file);
    // decodeFile on a thread of its own (only where the platform has threads); `take`
    // waits for it. The thread is the platform layer's, which frees what the decoder
    // kept per thread (its error text) when it ends.
    class Decoding {
      public:
        Decoding(std::vector<uint8_t> bytes, std::string file);
        ~Decoding();  // waits for the thread; what it decoded goes unless taken
        Decoding(const Decoding&) = delete;
        Decoding& operator=(const Decoding&) = delete;
        Decoded take();

      private:
        struct Job;
        Job* job_;
    };
    // On the game's thread: the texture of a decoded file, as createFromFileBytes makes it.
    static Texture* createFromDecoded(Decoded decoded, const std::string& file);
    // Whether these bytes go straight into their texture when loaded (a PNG a GPU renderer
    // takes a band of rows at a time): decoding them ahead would hold them whole twice.
    static bool goesStraightIntoTexture(const std::vector<uint8_t>& bytes);
    // 32-bit RGBA, row by row from the top, non-premultiplied alpha.
    static Texture* createFromRGBA(const uint8_t* pixels, int width, int height,
                                   const std::string& name = "");

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Pixels per point: 2 for a picture of the double-size set (drawn with twice the
    // design's pixels each way), 1 otherwise. Frames, sprites and labels measure in points,
    // so a double-size picture takes the same room on the screen as its usual one.
    int getScale() const { return scale_; }
    void setScale(int pixelsPerPoint) { scale_ = pixelsPerPoint > 1 ? pixelsPerPoint : 1; }
    // The picture's size in points.
    Size getContentSize() const { return Size(float(width_) / scale_, float(height_) / scale_); }
    const std::string& getName() const { return name_; }
    NativeTexture* native() const { return native_; }
    // Which texels are solid enough to take a tap, made from the decoded pixels and kept
    // as long as the texture lives (also once its decoded pixels are freed). Empty for
    // render targets and for pictures that cannot be see-through (JPEGs): a sprite counts
    // an empty mask as solid throughout.
    const AlphaMask& alphaMask() const { return alphaMask_; }
    // Unique for the process's life: the pixels of one texture never change, so a frame
    // that draws the same ids with the same vertices looks the same.
    uint64_t id() const { return id_; }

    // A small picture drawn among a sheet's frames can also be kept inside the sheet's
    // texture, so that its draws and the frames' take one draw call together. lodgeIn
    // copies this texture's pixels into `host` with their top-left texel at (x, y) and
    // its edge texels repeated once around them (as a picture's own edge is repeated
    // when filtering reads beyond it); the texels written must be ones no draw of the
    // host shows. False, and nothing changed, when it cannot (no such room, no renderer,
    // a host without alpha or that is drawn into).
    bool lodgeIn(Texture* host, int x, int y);
    // The texture it is kept in, and where; null when it is not (or no longer: the host
    // was made again for another renderer, without it).
    Texture* lodgedHost() const;
    int lodgedX() const { return hostX_; }
    int lodgedY() const { return hostY_; }

    // Used by the render context for off-screen targets.
    static Texture* adopt(NativeTexture* native, int width, int height, const std::string& name);

  protected:
    // On a GPU renderer, the texture a PNG goes straight into, kept to be made again from
    // `file` (or, with none, from the bytes); null where the picture is decoded whole.
    static Texture* createStraight(const std::vector<uint8_t>& bytes, const std::string& name,
                                   const std::string& file);
    Texture() = default;
    ~Texture() override;
    void keepAlphaMask();  // from the decoded surface, right after it is made

    NativeTexture* native_ = nullptr;
    int width_ = 0, height_ = 0;
    int scale_ = 1;
    uint64_t id_ = 0;
    std::string name_;
    AlphaMask alphaMask_;
    RefPtr<Texture> host_;
    int hostX_ = 0, hostY_ = 0;
};

// The folder of the assets that holds the double-size copies of pictures and sheets, under
// the same names as the usual ones.
inline constexpr const char* kDoubleSizeFolder = "2x/";
// The set of pictures for a screen with this many pixels per design point: the double-size
// one from two pixels a point on (a phone, a high-density window), the usual one below.
int pictureScaleFor(float pixelsPerPoint);
// The file a picture or sheet loads from, and its pixels per point: with the double-size
// set chosen (TextureCache::pictureScale), its double-size copy where it has one; the
// usual file otherwise. The usual set is whole; the double-size one may leave pictures out.
std::pair<std::string, int> chosenCopyOf(const std::string& file);
// Where a picture or sheet's double-size copy would be: `file` in kDoubleSizeFolder, beside
// the folder `file` names (an absolute or already doubled name has none: empty).
std::string doubleSizeName(const std::string& file);

// Textures by file name, shared. `purgeUnused` drops the textures nobody else retains
// (sprite frames and sprites keep theirs alive) and the spare off-screen pictures.
class TextureCache {
  public:
    static TextureCache& instance();
    // Loads through Files (asset search path); null (and a line on stderr) on failure.
    // It loads from chosenCopyOf(file): with the double-size set chosen, a picture that has
    // a copy in the assets' double-size folder (kDoubleSizeFolder) loads that copy, at two
    // pixels a point, under the usual name; any other loads as it is.
    Texture* addImage(const std::string& file);
    // Which set of pictures addImage loads: 2 the double-size copies, 1 the usual ones.
    // Chosen when the stage opens (pictureScaleFor the screen's pixels per point); pictures
    // already loaded stay as they are.
    void setPictureScale(int scale);
    int pictureScale() const;
    // For a screen about to load several pictures: where the platform has threads, each
    // of these files not loaded yet is read now and decoded on a thread of its own, and
    // addImage of it then takes the decoded pixels (waiting for them if need be). The
    // textures come out the same; only the decoding runs side by side. Nothing happens
    // where there are no threads. Name only files the screen surely loads.
    void decodeAhead(const std::vector<std::string>& files);
    // Whether a picture decoded ahead (or still decoding) waits for its addImage.
    bool isDecodedAhead(const std::string& file) const;
    Texture* find(const std::string& file) const;
    // Pictures drawn among the frames of a sheet (a number font beside the sheet's icons):
    // `picture`, whenever it is loaded while the sheet's texture `host` is, is also kept
    // in room of that texture that no frame of it reaches, when there is room (see
    // Texture::lodgeIn); the picture's draws that show its texels one to one on upright
    // pixels then share the sheet's draw calls, looking the very same.
    void lodgeIn(const std::string& picture, const std::string& host);
    // The same for the texts of labels (the HUD's names over the sheet's slots): every
    // text rasterised while `host` is loaded is kept in its room too, where there is
    // room left. An empty name asks for no host.
    void lodgeTextsIn(const std::string& host);
    // Keeps a label's text in the host named by lodgeTextsIn, when it is loaded.
    void lodgeText(Texture* text);
    void purgeUnused();
    void removeAll();
    size_t size() const;
};

}  // namespace stage
