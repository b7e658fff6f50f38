#pragma once
// The eight sprite sheets and sprites by frame name, one getter per sheet. A screen's
// init names the sheets it may use; each is read into the shared frame cache when a
// getter first asks for one of its frames, so a sheet nobody shows is never decoded; a
// round lets go of the menus' sheets. A
// getter whose sheet no screen named shows the "Assert error" message box.
#include <memory>
#include <string>
#include <vector>

#include "content/ZwoptexAnimation.h"

class ZwoptexUtils {
  public:
    static ZwoptexUtils* getInstance();
    virtual ~ZwoptexUtils();
    virtual std::string fixPlistPath(const std::string& name);
    virtual void initZwoptxUtils();
    virtual void initZwoptxUtilsMenu();
    virtual void initZwoptxUtilsGamePlay();
    virtual void removePlist();
    virtual stage::Sprite* getWuPinAniFrames(const char* name);
    virtual stage::Sprite* getAnNiuAniFrames(const char* name);
    virtual stage::Sprite* getMenuAniFrames(const char* name);
    virtual stage::Sprite* getMenu1AniFrames(const char* name);
    virtual stage::Sprite* getMenu3AniFrames(const char* name);
    virtual stage::Sprite* getGamePlayAniFrames(const char* name);
    virtual stage::Sprite* getJiNengAniFrames(const char* name);
    virtual stage::Sprite* getUiAniFrames(const char* name);
    // The sheets a screen shows at once (of those its init named): their pictures, and
    // `pictures` besides, are decoded side by side ahead of the getters.
    enum class Screen { Menu, Round };
    void decodeAhead(Screen screen, const std::vector<std::string>& pictures);
    virtual void GameDaTing();
    virtual void GameJiFen(int score);

    // A sheet a screen named: its file, and its holder once a frame was asked for.
    struct Sheet {
        std::string plist;
        std::unique_ptr<ZwoptexAnimation> holder;
        ZwoptexAnimation* loaded();  // reads the sheet the first time
        void release();              // lets go of its frames; the next getter reads it again
    };

  private:
    ZwoptexUtils() = default;
    void name(Sheet& sheet, const char* plist);
    Sheet m_pWuPin;
    Sheet m_pAnNiu;
    Sheet m_pMenu;
    Sheet m_pMenu1;
    Sheet m_pMenu3;
    Sheet m_pGamePlay;
    Sheet m_pJiNeng;
    Sheet m_pUi;
};
