#include "ZwoptexUtils.h"

#include <cstdio>
#include <cstring>

#include "stage/message_box.h"

namespace {

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// A getter asked for a sheet that is not loaded: a programming error, shown to whoever
// runs the game. The getter then returns no sprite.
void assertSheetLoaded(const char* file, const char* function, int line) {
    char text[256];
    std::snprintf(text, sizeof text, "%s function:%s line:%d", baseName(file), function, line);
    stage::showMessageBox(text, "Assert error");
}

}  // namespace

// Each getter names itself and its line in the message, so the failing call is found.
#define SHEET_GETTER(Getter, slot)                          \
    stage::Sprite* ZwoptexUtils::Getter(const char* name) { \
        if (!slot) {                                        \
            assertSheetLoaded(__FILE__, #Getter, __LINE__); \
            return nullptr;                                 \
        }                                                   \
        return slot->getAnimFrames(name);                   \
    }

ZwoptexUtils* ZwoptexUtils::getInstance() {
    static ZwoptexUtils* instance = new ZwoptexUtils();
    return instance;
}

ZwoptexUtils::~ZwoptexUtils() {
    for (ZwoptexAnimation* sheet :
         {m_pWuPin, m_pAnNiu, m_pMenu, m_pMenu1, m_pMenu3, m_pGamePlay, m_pJiNeng, m_pUi})
        delete sheet;
}

std::string ZwoptexUtils::fixPlistPath(const std::string& name) {
    return name;
}

// Fills a sheet slot with a new holder that adds the sheet's frames to the frame cache.
// The frames loaded before stay in the cache; only the holder is replaced.
static void loadSheet(ZwoptexUtils* self, ZwoptexAnimation*& slot, const char* plist) {
    delete slot;
    slot = new ZwoptexAnimation();
    slot->initZwoptxAnimation(self->fixPlistPath(plist));
}

void ZwoptexUtils::initZwoptxUtils() {
    loadSheet(this, m_pAnNiu, "anniu.plist");
    loadSheet(this, m_pJiNeng, "jineng.plist");
    loadSheet(this, m_pUi, "ui.plist");
    loadSheet(this, m_pWuPin, "wupin.plist");
}

void ZwoptexUtils::initZwoptxUtilsMenu() {
    initZwoptxUtils();
    loadSheet(this, m_pMenu, "menu.plist");
    loadSheet(this, m_pMenu1, "menu1.plist");
    loadSheet(this, m_pMenu3, "menu3.plist");
}

void ZwoptexUtils::initZwoptxUtilsGamePlay() {
    initZwoptxUtils();
    loadSheet(this, m_pGamePlay, "gameplay.plist");
}

void ZwoptexUtils::removePlist() {
    // Sheets stay loaded for the life of the process.
}

SHEET_GETTER(getWuPinAniFrames, m_pWuPin)
SHEET_GETTER(getAnNiuAniFrames, m_pAnNiu)
SHEET_GETTER(getMenuAniFrames, m_pMenu)
SHEET_GETTER(getMenu1AniFrames, m_pMenu1)
SHEET_GETTER(getMenu3AniFrames, m_pMenu3)
SHEET_GETTER(getGamePlayAniFrames, m_pGamePlay)
SHEET_GETTER(getJiNengAniFrames, m_pJiNeng)
SHEET_GETTER(getUiAniFrames, m_pUi)

void ZwoptexUtils::GameDaTing() {}

void ZwoptexUtils::GameJiFen(int /*score*/) {}
