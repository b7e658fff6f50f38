#include "state/GameState.h"

// Every variable is set by restoreStartValues(), which runs once while the program
// loads and gives the values a new process starts with. GameMenu::gameInit() sets the
// fresh-game values of the progress each time a menu scene is built; the save file is
// then loaded over them.
int m_lgold;
int prop_num[5];
int jn_level[11];
int jn_xs[11];
int RoundIDMax;
int RoundMax[3];
int roundstar[45];
int64_t m_lTime[45];
int MaxFindNum;
bool gkxiao;
bool gkzhong;
bool xinshou;
int xinId;
int dl_year, dl_month, dl_day;
int dl_date;
int dl_gold[7];
bool fristdl;
bool isMusic;
bool isSound;
int game_state;
int RoundId;
int roundxiao;
bool game_tsgk;
int round_time;
int wj_time;
float gameTimeMax;
int roundFindType;
int roundFindNum;
int roundFindNumMin, roundFindNumMax;
int m_iFindNum;
int XSFindNum;
int gameOverStarNum;
int m_iTiShiNum[3];
int prop_time[4];
int WuPinTiShi;
bool isLeft;
int dianPic;
int isKeBen;
int effectNum;

void restoreStartValues() {
    m_lgold = 500;
    for (auto& v : prop_num) v = 0;
    for (auto& v : jn_level) v = 0;
    for (auto& v : jn_xs) v = 0;
    RoundIDMax = 0;
    for (auto& v : RoundMax) v = 0;
    for (auto& v : roundstar) v = 0;
    for (auto& v : m_lTime) v = 0;
    MaxFindNum = 0;
    gkxiao = false;
    gkzhong = false;
    xinshou = false;
    xinId = 0;
    dl_year = 0;
    dl_month = 0;
    dl_day = 0;
    dl_date = 1;
    for (auto& v : dl_gold) v = 0;
    fristdl = true;
    isMusic = true;
    isSound = true;
    game_state = 0;
    RoundId = 0;
    roundxiao = 0;
    game_tsgk = false;
    round_time = 0;
    wj_time = 0;
    gameTimeMax = 0;
    roundFindType = 0;
    roundFindNum = 0;
    roundFindNumMin = 0;
    roundFindNumMax = 0;
    m_iFindNum = 0;
    XSFindNum = 0;
    gameOverStarNum = 0;
    for (auto& v : m_iTiShiNum) v = 0;
    for (auto& v : prop_time) v = 0;
    WuPinTiShi = -1;
    isLeft = false;
    dianPic = 0;
    isKeBen = 0;
    effectNum = 5;
}

namespace {
const bool kStartValuesSet = (restoreStartValues(), true);
}  // namespace

bool isGoldRoundIndex(int index) {
    for (int gold : kGoldRoundIndices)
        if (gold == index) return true;
    return false;
}

void gainGold(int amount) {
    if (amount <= 0) return;
    m_lgold = amount >= kMaxGold - m_lgold ? kMaxGold : m_lgold + amount;
}

bool tutorialRunning() {
    return xinshou && roundFindType > 0;
}
