/*
 * Sends each asset failure to the installed handler, or to stderr while none is set. A flag
 * remembers that something was reported until a handler is next set, which clears it.
 */
#include "stage/asset_error.h"

#include <cstdio>
#include <utility>

namespace stage {

namespace {
AssetErrorHandler& handler() {
    static AssetErrorHandler h;
    return h;
}
bool g_reported = false;
}  // namespace

void reportAssetError(const std::string& file, const std::string& reason) {
    g_reported = true;
    if (handler()) {
        handler()(file, reason);
        return;
    }
    std::fprintf(stderr, "stage: %s: %s\n", file.c_str(), reason.c_str());
}

void setAssetErrorHandler(AssetErrorHandler h) {
    handler() = std::move(h);
    g_reported = false;
}

bool assetErrorReported() {
    return g_reported;
}

}  // namespace stage
