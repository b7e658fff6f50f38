#include "GameState.h"

// Values at program start. GameMenu::gameInit() sets the fresh-game values of the
// progress each time a menu scene is built; the save file is then loaded over them.
int m_lgold = 500;
int prop_num[5] = {};
int jn_level[11] = {};
int jn_xs[11] = {};
int RoundIDMax = 0;
int RoundMax[3] = {};
int roundstar[45] = {};
int64_t m_lTime[45] = {};
int MaxFindNum = 0;
bool gkxiao = false;
bool gkzhong = false;
bool xinshou = false;
int xinId = 0;
int dl_year = 0, dl_month = 0, dl_day = 0;
int dl_date = 1;
int dl_gold[7] = {};
bool fristdl = true;
bool isMusic = true;
bool isSound = true;

int game_state = 0;
int RoundId = 0;
int roundxiao = 0;
bool game_tsgk = false;
int round_time = 0;
int wj_time = 0;
float gameTimeMax = 0;
int roundFindType = 0;
int roundFindNum = 0;
int roundFindNumMin = 0, roundFindNumMax = 0;
int m_iFindNum = 0;
int XSFindNum = 0;
int gameOverStarNum = 0;
int m_iTiShiNum[3] = {};
int prop_time[4] = {};
int WuPinTiShi = -1;
bool isLeft = false;
int dianPic = 0;
int isKeBen = 0;
int effectNum = 5;

bool isGoldRoundIndex(int index) {
    for (int gold : kGoldRoundIndices)
        if (gold == index) return true;
    return false;
}
