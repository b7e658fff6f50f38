// The platform seam in a browser page. The page drives the frames, nothing can exit, the
// writable folder lives in IndexedDB, and the page draws messages. The JavaScript half
// (platform_web.js, run before the program starts) opens the storage and takes the tab
// lock; the calls below ask it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>

#include "stage/message_box.h"
#include "stage/platform.h"
#include "stage/scene.h"
#include "stage/stage.h"

namespace stage::platform {

namespace {

struct Loop {
    std::function<int()> frame;
};

void runOneFrame(void* arg) {
    if (static_cast<Loop*>(arg)->frame() < 0) emscripten_cancel_main_loop();
}

std::function<void(bool)>& visibilityListener() {
    static std::function<void(bool)> listener;
    return listener;
}

// The game is in the background while the tab is hidden or while the page asks to turn
// the phone (held upright): the listener hears when the two together change.
struct PageState {
    bool tabHidden = false;
    bool turned = false;
    bool told = false;  // what the listener last heard
};
PageState& pageState() {
    static PageState state;
    return state;
}

void tellVisibility() {
    PageState& page = pageState();
    const bool hidden = page.tabHidden || page.turned;
    if (hidden == page.told) return;
    page.told = hidden;
    if (visibilityListener()) visibilityListener()(hidden);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    pageState().tabHidden = event->hidden != 0;
    tellVisibility();
    return EM_FALSE;
}

}  // namespace

bool canExit() {
    return false;
}

bool hasThreads() {
    return false;
}

void runFrameLoop(std::function<int()> frame) {
    // Lives as long as the page: the loop's last frame may still be running when it ends.
    auto* loop = new Loop{std::move(frame)};
    // 0: at the display's own refresh; 1: do not return (the caller's stack stays as it is).
    emscripten_set_main_loop_arg(runOneFrame, loop, 0, 1);
}

void watchVisibility(std::function<void(bool hidden)> changed) {
    visibilityListener() = std::move(changed);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

std::string defaultWritableFolder() {
    return "/save/";  // platform_web.js keeps this folder in IndexedDB
}

FolderClaim claimWritableFolder() {
    const int claim = EM_ASM_INT({ return Module.stageStorage ? Module.stageStorage.claim() : 2; });
    switch (claim) {
        case 0:
            return FolderClaim::Taken;
        case 1:
            return FolderClaim::TakenByAnother;
        default:
            std::printf("storage: the browser's storage cannot be opened\n");
            return FolderClaim::Unavailable;
    }
}

void persistWritableFolder() {
    EM_ASM({
        if (Module.stageStorage) Module.stageStorage.persist();
    });
}

Persisted writableFolderPersisted() {
    const int state =
        EM_ASM_INT({ return Module.stageStorage ? Module.stageStorage.persisted() : 0; });
    if (state == 1) return Persisted::Pending;
    return state == 2 ? Persisted::Failed : Persisted::Done;
}

// The page's words: a tab and the browser's storage are what a player knows of.
std::string saveTroubleWords(SaveTrouble trouble) {
    switch (trouble) {
        case SaveTrouble::TakenByAnother:
            return "游戏已在另一个页面中打开，本页不会保存进度。";
        case SaveTrouble::Unavailable:
            return "这个浏览器不能保存游戏进度（可能是无痕浏览或存储空间不足），本页不会保存进度。";
        case SaveTrouble::WriteFailed:
            return "浏览器没能保存游戏进度，稍后会再试。";
    }
    return {};
}

bool showMessage(const std::string& title, const std::string& text) {
    return EM_ASM_INT(
               {
                   if (!Module.showMessage) return 0;
                   Module.showMessage(UTF8ToString($0), UTF8ToString($1));
                   return 1;
               },
               title.c_str(), text.c_str()) != 0;
}

}  // namespace stage::platform

// The page's storage found itself emptied under the running game (the site's data cleared)
// and has written the progress in memory into it again: said once.
extern "C" EMSCRIPTEN_KEEPALIVE void stage_storage_cleared() {
    static bool told = false;
    if (told) return;
    told = true;
    stage::showMessageBox("浏览器的存储被清除了，游戏进度已重新保存。", "提示");
}

// The page says whether it asks to turn the phone (page.js): the game is in the background
// meanwhile, as in a hidden tab.
extern "C" EMSCRIPTEN_KEEPALIVE void stage_set_page_turned(int turned) {
    stage::platform::pageState().turned = turned != 0;
    stage::platform::tellVisibility();
}

// The width in design points of the screen the game shows now (800 to 1067), for the
// page's automation to find design points on the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE double stage_design_width() {
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    return double(scene ? scene->getDesignSize().width
                        : stage::Stage::instance().getWinSize().width);
}

// The page's own automation reads the step counter (a test sees the clock stop while the
// page is hidden).
extern "C" EMSCRIPTEN_KEEPALIVE double stage_step_count() {
    return double(stage::Stage::instance().getStepCount());
}
