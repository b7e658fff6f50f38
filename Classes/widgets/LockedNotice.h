#pragma once
// The short notice a tap on a closed card gets (a locked chapter or round, a gold round
// still cooling down): a dark plate in the middle of the screen with one line saying what
// opens the card or how long it still has to wait. It plays the click, logs
// "notice TEXT", pops in, stays 1.5 s, fades and removes itself; a new one replaces the
// one on show.
#include <string>

#include "stage/node.h"

namespace LockedNotice {

// The notice's tag on the screen that shows it.
constexpr int kTag = 90;

// Shows `text` (UTF-8) on `screen`; returns the notice node (null when its plate is missing).
stage::Node* show(stage::Node* screen, const std::string& text);

// The text of the notice on show on `screen`, empty when none is.
std::string textOn(const stage::Node* screen);

// What each closed card says.
std::string lockedChapter(int chapter);
std::string lockedRound(int round);
std::string coolingGoldRound(int minutesLeft);

}  // namespace LockedNotice
