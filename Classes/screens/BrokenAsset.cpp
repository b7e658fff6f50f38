#include "screens/BrokenAsset.h"

#include <cstdio>

#include "stage/asset_error.h"
#include "stage/files.h"
#include "stage/message_box.h"
#include "stage/stage.h"

namespace {

struct Found {
    bool any = false;
    std::string file;
};
Found g_found;

void stopOn(const std::string& name, const std::string& reason) {
    if (g_found.any) return;
    g_found.any = true;
    g_found.file = stage::Files::instance().fullPathForFilename(name);
    std::fprintf(stderr, "sharp-eyes: cannot load the game file %s: %s\n", g_found.file.c_str(),
                 reason.c_str());
    std::fflush(stderr);
    // One short line: the automation log writes one line per message.
    stage::showMessageBox("游戏文件缺失或损坏，无法继续：" + g_found.file, "错误");
    stage::Stage::instance().end();
}

}  // namespace

void BrokenAsset::watch() {
    g_found = Found{};
    stage::setAssetErrorHandler(stopOn);
}

void BrokenAsset::report(const std::string& file, const std::string& reason) {
    stage::reportAssetError(file, reason);
}

bool BrokenAsset::found() {
    return g_found.any;
}

const std::string& BrokenAsset::file() {
    return g_found.file;
}
