#pragma once
// The main menu: five buttons (start, help, about, exit, the music switch), the back
// key, and the day-change check that grants the daily login gold.
#include "screens/Tags.h"
#include "stage/menu.h"
#include "stage/scene.h"

class GameMenuLayer : public stage::Layer {
  public:
    static constexpr int kTag = tags::kBaseScreen;
    static constexpr int kMenuTag = tags::kMainMenuButtons;

    static GameMenuLayer* create();
    ~GameMenuLayer() override;
    void draw() override {}
    bool init() override;
    void keyBackClicked() override;

    void up(float dt);
    // The calendar day after (year, month, day), stored in the next-day fields.
    void nextDay(int year, int month, int day);
    int nextYear() const { return m_iNextYear; }
    int nextMonth() const { return m_iNextMonth; }
    int nextDayOfMonth() const { return m_iNextDay; }

    // Reads the local date; on a new day grants its gold and sets fristdl.
    void checkDayChange();

    void gogoCallback(stage::Ref* sender);
    void help(stage::Ref* sender);
    void about(stage::Ref* sender);
    void xx(stage::Ref* sender);
    void musicon(stage::Ref* sender);
    void musicoff(stage::Ref* sender);

    // The screen the start button leads to: the chapter select.
    static stage::Layer* createChapterSelect();

  private:
    stage::MenuItemSprite* m_pMusicOn = nullptr;
    stage::MenuItemSprite* m_pMusicOff = nullptr;
    int m_iNextYear = 0;
    int m_iNextMonth = 0;
    int m_iNextDay = 0;
};
