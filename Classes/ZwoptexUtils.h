#pragma once
// Loads the eight sprite sheets into the shared frame cache and hands out sprites by
// frame name, one getter per sheet. A getter whose sheet is not loaded shows the
// "Assert error" message box.
#include <string>

#include "ZwoptexAnimation.h"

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
    virtual void GameDaTing();
    virtual void GameJiFen(int score);

  private:
    ZwoptexUtils() = default;
    ZwoptexAnimation* m_pWuPin = nullptr;
    ZwoptexAnimation* m_pAnNiu = nullptr;
    ZwoptexAnimation* m_pMenu = nullptr;
    ZwoptexAnimation* m_pMenu1 = nullptr;
    ZwoptexAnimation* m_pMenu3 = nullptr;
    ZwoptexAnimation* m_pGamePlay = nullptr;
    ZwoptexAnimation* m_pJiNeng = nullptr;
    ZwoptexAnimation* m_pUi = nullptr;
};
