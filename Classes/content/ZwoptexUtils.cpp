#include "content/ZwoptexUtils.h"

#include <cstdio>
#include <cstring>

#include "stage/message_box.h"
#include "stage/sprite_frame.h"
#include "stage/texture.h"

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
        if (slot.plist.empty()) {                           \
            assertSheetLoaded(__FILE__, #Getter, __LINE__); \
            return nullptr;                                 \
        }                                                   \
        return slot.loaded()->getAnimFrames(name);          \
    }

ZwoptexUtils* ZwoptexUtils::getInstance() {
    static ZwoptexUtils* instance = new ZwoptexUtils();
    return instance;
}

ZwoptexUtils::~ZwoptexUtils() = default;

std::string ZwoptexUtils::fixPlistPath(const std::string& name) {
    return name;
}

// Names a sheet for the getters; it is read (again) on the next getter call. Reading a
// sheet whose picture is still loaded only puts its frames back, so a sheet
// shown on every screen is decoded once; one the stage dropped meanwhile is read anew.
void ZwoptexUtils::name(Sheet& sheet, const char* plist) {
    sheet.plist = fixPlistPath(plist);
    sheet.holder.reset();
}

ZwoptexAnimation* ZwoptexUtils::Sheet::loaded() {
    if (!holder) {
        holder = std::make_unique<ZwoptexAnimation>();
        holder->initZwoptxAnimation(plist);
    }
    return holder.get();
}

// Its frames may be in the cache without a holder: naming a sheet again drops the holder.
void ZwoptexUtils::Sheet::release() {
    if (!plist.empty()) stage::SpriteFrameCache::instance().removeSpriteFramesFromFile(plist);
    holder.reset();
}

void ZwoptexUtils::initZwoptxUtils() {
    name(m_pAnNiu, "anniu.plist");
    name(m_pJiNeng, "jineng.plist");
    name(m_pUi, "ui.plist");
    name(m_pWuPin, "wupin.plist");
}

void ZwoptexUtils::initZwoptxUtilsMenu() {
    initZwoptxUtils();
    name(m_pMenu, "menu.plist");
    name(m_pMenu1, "menu1.plist");
    name(m_pMenu3, "menu3.plist");
}

// A round shows none of the menus' sheets (2.6 MB of pictures, 9.5 MB once the
// help or the about screen was seen): their frames go now and their pictures with the
// menu scene (the round's purge of unused textures). They stay named, and a menu reads
// them again when it asks. The menus keep the round's sheets: the next round then starts
// without decoding them again.
void ZwoptexUtils::initZwoptxUtilsGamePlay() {
    for (Sheet* sheet : {&m_pMenu, &m_pMenu1, &m_pMenu3}) sheet->release();
    initZwoptxUtils();
    name(m_pGamePlay, "gameplay.plist");
    // A floating effect's number rises beside its icon from this sheet, over the other
    // effects, and the targets' names and counts lie on its slots and on the notice:
    // kept in the sheet's texture, they and the pieces under them take one draw call
    // rather than one per overlap.
    for (const char* font : {"numcf.png", "numgole.png", "numwp.png"})
        stage::TextureCache::instance().lodgeIn(font, "gameplay.png");
    stage::TextureCache::instance().lodgeTextsIn("gameplay.png");
}

void ZwoptexUtils::decodeAhead(Screen screen, const std::vector<std::string>& pictures) {
    // The main menu shows its buttons and the HUD's pieces; a round also its items and its
    // own pieces. The skills sheet shows only in the tutorial's overlays and the pop-overs:
    // one decoded ahead would wait decoded (on a software renderer, until drawn) through a
    // round that opens none; the first that needs it loads it. The menu names the item sheet
    // without showing it.
    std::vector<std::string> sheets;
    const std::vector<const Sheet*> shown =
        screen == Screen::Menu
            ? std::vector<const Sheet*>{&m_pMenu1, &m_pAnNiu, &m_pUi}
            : std::vector<const Sheet*>{&m_pWuPin, &m_pGamePlay, &m_pUi, &m_pAnNiu};
    for (const Sheet* sheet : shown)
        if (!sheet->plist.empty() && !sheet->holder) sheets.push_back(sheet->plist);
    stage::TextureCache::instance().decodeAhead(pictures);
    stage::SpriteFrameCache::instance().decodeAhead(sheets);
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
