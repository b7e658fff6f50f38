/*
 * Turns a pair of blend factors into a mode SDL can set; applyBlend asks for the exact mode first
 * and takes the fallback only when setting that one fails.
 */
#include "sdl/sdl_blend.h"

namespace stage {

namespace {

SDL_BlendFactor factor(uint32_t f) {
    switch (f) {
        case BlendFunc::kZero:
            return SDL_BLENDFACTOR_ZERO;
        case BlendFunc::kOne:
            return SDL_BLENDFACTOR_ONE;
        case BlendFunc::kSrcColor:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFunc::kOneMinusSrcColor:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFunc::kSrcAlpha:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFunc::kOneMinusSrcAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFunc::kDstAlpha:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFunc::kOneMinusDstAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case BlendFunc::kDstColor:
            return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFunc::kOneMinusDstColor:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        // A factor not listed counts as one, leaving its side of the sum unscaled.
        default:
            return SDL_BLENDFACTOR_ONE;
    }
}

}  // namespace

SDL_BlendMode sdlBlendMode(BlendFunc b) {
    if (b == BlendFunc::alpha()) return SDL_BLENDMODE_BLEND;
    if (b == BlendFunc::additive()) return SDL_BLENDMODE_ADD;
    // The same pair weighs colour and alpha, so both are summed alike.
    return SDL_ComposeCustomBlendMode(factor(b.src), factor(b.dst), SDL_BLENDOPERATION_ADD,
                                      factor(b.src), factor(b.dst), SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode sdlFallbackBlendMode(BlendFunc b) {
    // Whatever the source factor: one/one lands here too, though ADD scales the source by its
    // alpha.
    if (b.dst == BlendFunc::kOne) return SDL_BLENDMODE_ADD;
    // Both pairs multiply source by target: 0.5 drawn over 0.8 leaves 0.4 either way.
    if ((b.src == BlendFunc::kDstColor && b.dst == BlendFunc::kZero) ||
        (b.src == BlendFunc::kZero && b.dst == BlendFunc::kSrcColor))
        return SDL_BLENDMODE_MOD;
    return SDL_BLENDMODE_BLEND;
}

}  // namespace stage
