#pragma once
// The tags under which the screens are children of their scene, and the few children one
// screen looks for inside another: the one place where a number stands for a screen.
//
// The numbers are the game's own. In each parent a number has one role; where several
// screens take a role, only one of them is in the scene at a time.
namespace tags {

enum : int {
    // In the play scene.
    // The round's three layers, made in this order: each reads what the one before set.
    kRoundSetup = 0,  // GamePlay: the round's setup and background
    kPicture = 1,     // GalleryLayer
    kHud = 2,         // GameUI
    kShop = 5,        // GameShop, over the HUD, the pause layer or the result
    // The target notice sliding through (GameTiShi). The shop may open while it is up, so it
    // has a number of its own, far above the floating effects' (which count up from 6).
    kTargetNotice = 1000,

    // In the menu scene.
    // The page in the main menu's place or over it: the chapter select, help or about.
    kMenuPage = 1,
    kRoundSelect = 2,  // GameRound

    // In both scenes.
    // The screen that a pop-over opened over it moves aside (down by a screen height) and
    // puts back when it closes: the main menu, the pause layer or the round result.
    kBaseScreen = 3,
    // A pop-over over that screen, one at a time: the daily reward or the exit confirmation
    // in the menu scene, the skills or the leave-round confirmation in play.
    kPopOver = 4,

    // Inside another screen.
    // The main menu's button menu, which the exit confirmation stops and starts again.
    kMainMenuButtons = 30,
    // The pause layer's gold number, which the skills screen refreshes as it closes.
    kPauseGold = 100,
    // The HUD's tutorial overlay and pointer, which the picture's tutorial moves on.
    kTutorialOverlay = 600,
    kTutorialPointer = 601,
    // The magnifier's hint particles in the picture, which the HUD's props clear.
    kMagnifierHint = 800,
};

}  // namespace tags
