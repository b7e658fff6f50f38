#include "label_textures.h"

#include <list>
#include <map>
#include <tuple>

#include "stage/ref.h"
#include "stage/texture.h"

namespace stage::label_textures {

namespace {

using Key = std::tuple<std::string, int, std::string>;  // font file, pixel size, text

struct Kept {
    // Most recently used first; the map points into it.
    std::list<std::pair<Key, RefPtr<Texture>>> order;
    std::map<Key, decltype(order)::iterator> byKey;
    size_t bytes = 0;
};

Kept& kept() {
    static Kept k;
    return k;
}

// Counted in points, so that texts rasterised at two pixels a point are kept as many as
// the usual ones.
size_t bytesOf(const Texture* texture) {
    const size_t scale = size_t(texture->getScale());
    return size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()) * 4 /
           (scale * scale);
}

}  // namespace

Texture* find(const std::string& fontFile, int pixelSize, const std::string& text) {
    Kept& k = kept();
    auto it = k.byKey.find(Key(fontFile, pixelSize, text));
    if (it == k.byKey.end()) return nullptr;
    // splice relinks the entry without copying it, so the iterator stored in the map stays valid.
    k.order.splice(k.order.begin(), k.order, it->second);
    return it->second->second.get();
}

void keep(const std::string& fontFile, int pixelSize, const std::string& text, Texture* texture) {
    // Turning away an oversized texture first means the loop below ends, at the latest, with the
    // new entry alone. 256 × 512 pixels is 524288 bytes and just fits.
    if (!texture || bytesOf(texture) > kBudgetBytes) return;
    Kept& k = kept();
    Key key(fontFile, pixelSize, text);
    // An entry already under this key goes first, or its bytes would be counted twice.
    if (auto it = k.byKey.find(key); it != k.byKey.end()) {
        k.bytes -= bytesOf(it->second->second.get());
        k.order.erase(it->second);
        k.byKey.erase(it);
    }
    k.order.emplace_front(key, RefPtr<Texture>(texture));
    k.byKey.emplace(std::move(key), k.order.begin());
    k.bytes += bytesOf(texture);
    while (k.bytes > kBudgetBytes) {
        auto& oldest = k.order.back();
        k.bytes -= bytesOf(oldest.second.get());
        // The key is read from the list entry, so the map is cleared before the entry is popped.
        k.byKey.erase(oldest.first);
        k.order.pop_back();
    }
}

void clear() {
    Kept& k = kept();
    k.byKey.clear();
    k.order.clear();
    k.bytes = 0;
}

size_t bytesKept() {
    return kept().bytes;
}

}  // namespace stage::label_textures
