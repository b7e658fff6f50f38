#pragma once
// The textures of texts rasterised lately, shared by the labels that show the same text
// in the same font file and pixel size: a screen built again and again (the HUD's
// targets, the skills list with one "cost" line per skill) rasterises each text once.
// The pixels of a texture never change, so a shared one looks the same to every label.
// Kept up to kBudgetBytes of pixels (width × height × 4 each, over the texture's scale
// squared), the least recently used
// let go first; emptied when the texture cache is.
#include <cstddef>
#include <string>

namespace stage {

class Texture;

namespace label_textures {

constexpr size_t kBudgetBytes = 512 * 1024;

// The texture kept for this text, or null.
Texture* find(const std::string& fontFile, int pixelSize, const std::string& text);
// Keeps `texture` (retained) as this text's, letting go of the least recently used ones
// beyond the budget. A texture larger than the whole budget is not kept.
void keep(const std::string& fontFile, int pixelSize, const std::string& text, Texture* texture);
void clear();
// The pixels' bytes kept now.
size_t bytesKept();

}  // namespace label_textures
}  // namespace stage
