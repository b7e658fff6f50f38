#pragma once
// A file the application cannot do without (a picture, a sheet, a font, a particle list or
// a data file of its own) is missing or cannot be read. The engine's loaders report it here
// and still return nothing; what follows is the application's choice (a game stops its
// launch rather than play on with holes). Without a handler the line goes to the standard
// error.
#include <functional>
#include <string>

namespace stage {

// file: the name as the loader was asked for it; reason: what went wrong, in a few words.
using AssetErrorHandler = std::function<void(const std::string& file, const std::string& reason)>;

void reportAssetError(const std::string& file, const std::string& reason);
// An empty handler restores the default (the standard error). Either way the files
// reported so far are forgotten.
void setAssetErrorHandler(AssetErrorHandler handler);
// True once a file was reported: what is missing after it (a sheet's frames) follows from
// it, and the engine does not say so line by line.
bool assetErrorReported();

}  // namespace stage
