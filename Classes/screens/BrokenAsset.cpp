#include "screens/BrokenAsset.h"

#include <cstdio>
#include <utility>

#include "stage/asset_error.h"
#include "stage/files.h"
#include "stage/message_box.h"
#include "stage/stage.h"

namespace {

struct Found {
    bool any = false;
    std::string file;
    std::string reason;
};
Found g_found;
// The line of a data file that BrokenAsset::report is saying, on its way through the
// engine's report (which knows files, not lines).
int g_reportedLine = 0;

void stopOn(const std::string& name, const std::string& reason) {
    const int line = std::exchange(g_reportedLine, 0);
    if (g_found.any) return;
    g_found.any = true;
    g_found.file = stage::Files::instance().fullPathForFilename(name);
    g_found.reason = line > 0 ? "line " + std::to_string(line) + ": " + reason : reason;
    std::fprintf(stderr, "sharp-eyes: cannot load the game file %s: %s\n", g_found.file.c_str(),
                 g_found.reason.c_str());
    std::fflush(stderr);
    // One short line: the automation log writes one line per message.
    std::string text = "游戏文件缺失或损坏，无法继续：" + g_found.file;
    if (line > 0) text += "（第 " + std::to_string(line) + " 行）";
    stage::showMessageBox(text, "错误");
    stage::Stage::instance().end();
}

}  // namespace

void BrokenAsset::watch() {
    g_found = Found{};
    stage::setAssetErrorHandler(stopOn);
}

void BrokenAsset::report(const std::string& file, const std::string& reason, int line) {
    g_reportedLine = line;
    stage::reportAssetError(file, reason);
    g_reportedLine = 0;
}

bool BrokenAsset::found() {
    return g_found.any;
}

const std::string& BrokenAsset::file() {
    return g_found.file;
}

const std::string& BrokenAsset::reason() {
    return g_found.reason;
}
