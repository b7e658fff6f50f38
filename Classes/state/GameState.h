#pragma once
// The game's named global state: progress, settings, the round being played. Every
// screen reads and writes these directly; the save file is a fixed selection of them.
// Start values are the static initial values; GameMenu::gameInit() sets the fresh-game
// values each time a menu scene is built.
#include <cstdint>

extern int m_lgold;                    // gold owned (saved)
extern int prop_num[5];                // props owned, 0..99 (saved)
extern int jn_level[11];               // skill levels 0..5 (saved)
extern int jn_xs[11];                  // skill coefficients
extern int RoundIDMax;                 // highest open chapter 1..4 (saved)
extern int RoundMax[3];                // highest open round per chapter 1..16 (saved)
extern int roundstar[45];              // stars per round 0..3 (saved)
extern int64_t m_lTime[45];            // gold-round cool-down stamps (saved)
extern int MaxFindNum;                 // challenge record (saved)
extern bool gkxiao;                    // "chapter 2 open" shown (saved)
extern bool gkzhong;                   // "chapter 3 open" shown (saved)
extern bool xinshou;                   // tutorial still to do (saved)
extern int xinId;                      // tutorial step
extern int dl_year, dl_month, dl_day;  // date of the last daily reward (saved)
extern int dl_date;                    // day in the run of consecutive days 1..7 (saved)
extern int dl_gold[7];                 // gold granted per day of the run (saved)
extern bool fristdl;                   // reward screen still to show (saved)
extern bool isMusic;
extern bool isSound;

extern int game_state;  // 0 menus, 1 round running, 2 interrupted, 3 round over
extern int RoundId;     // 0 challenge, 1..3 chapter (card index in the chapter select)
extern int roundxiao;   // round 1..15
extern bool game_tsgk;  // gold round
extern int round_time;
extern int wj_time;
extern float gameTimeMax;
extern int roundFindType;
extern int roundFindNum;
extern int roundFindNumMin, roundFindNumMax;
extern int m_iFindNum;
extern int XSFindNum;
extern int gameOverStarNum;
extern int m_iTiShiNum[3];
extern int prop_time[4];
extern int WuPinTiShi;
extern bool isLeft;
extern int dianPic;
extern int isKeBen;
extern int effectNum;

// Puts every variable above back to the value a new process starts with (runs once
// while the program loads; the test harness uses it to launch the game again).
void restoreStartValues();

// Skill k's value, which each of its effects uses: its level times its coefficient.
inline int skillValue(int k) {
    return jn_level[k] * jn_xs[k];
}

// The most gold a player can hold; every gain stops there.
constexpr int kMaxGold = 999999999;
// Adds gold won (the daily reward, lamps, coins, rounds, the result), stopping at
// kMaxGold so the game never writes a value its own loader would have to mend.
void gainGold(int amount);

// The first-round tutorial runs in this round: it is still to do (xinshou) and the
// round has target slots to point at (a gold round has none, and would wait forever).
bool tutorialRunning();

// The rounds whose m_lTime starts at 0: the gold rounds.
constexpr int kGoldRoundIndices[8] = {3, 7, 13, 19, 23, 27, 32, 39};
bool isGoldRoundIndex(int index);
