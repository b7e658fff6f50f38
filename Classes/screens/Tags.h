#pragma once
// The tags under which the screens are children of their scene, and the few children one
// screen looks for inside another: the one place where a number stands for a screen.
//
// The numbers are the game's own. In each parent a number has one role; where several
// screens take a role, only one of them is in the scene at a time.
namespace tags {

// --- The play scene --------------------------------------------------------------------
// The round's three layers, made in this order: each reads what the one before set.
constexpr int kRoundSetup = 0;  // GamePlay: the round's setup and background
constexpr int kPicture = 1;     // GalleryLayer
constexpr int kHud = 2;         // GameUI
constexpr int kShop = 5;        // GameShop, over the HUD, the pause layer or the result
// The target notice sliding through (GameTiShi). The shop may open while it is up, so it
// has a number of its own, far above the floating effects' (which count up from 6).
constexpr int kTargetNotice = 1000;

// --- The menu scene --------------------------------------------------------------------
// The page in the main menu's place or over it: the chapter select, help or about.
constexpr int kMenuPage = 1;
constexpr int kRoundSelect = 2;  // GameRound

// --- Both scenes -----------------------------------------------------------------------
// The screen that a pop-over opened over it moves aside (down by a screen height) and
// puts back when it closes: the main menu, the pause layer or the round result.
constexpr int kBaseScreen = 3;
// A pop-over over that screen, one at a time: the daily reward or the exit confirmation
// in the menu scene, the skills or the leave-round confirmation in play.
constexpr int kPopOver = 4;

// --- Inside another screen -------------------------------------------------------------
// The main menu's button menu, which the exit confirmation stops and starts again.
constexpr int kMainMenuButtons = 30;
// The pause layer's gold number, which the skills screen refreshes as it closes.
constexpr int kPauseGold = 100;
// The HUD's tutorial overlay and pointer, which the picture's tutorial moves on.
constexpr int kTutorialOverlay = 600;
constexpr int kTutorialPointer = 601;
// The magnifier's hint particles in the picture, which the HUD's props clear.
constexpr int kMagnifierHint = 800;

}  // namespace tags
