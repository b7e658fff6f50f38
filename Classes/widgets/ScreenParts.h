#pragma once
// Pieces that the full-screen menus share: the background picture and the back button
// in the top-left corner.
#include <functional>
#include <vector>

#include "stage/menu.h"
#include "stage/node.h"
#include "stage/ref.h"

// A picture file centred on the 800 × 480 layout whose left edge is at x = `left` in
// `screen`, at z (nothing when it is missing); on a wider screen, with the picture's sides
// beside it (see addBackgroundSides).
void addScreenBackground(stage::Node* screen, const char* file, float left = 0, int z = 0);
// On a screen wider than 800 points, the sides of a background picture whose left edge is
// at x = `left` in `screen`: its edges mirrored beside it, out to the screen's edges, at z.
void addBackgroundSides(stage::Node* screen, const char* file, float left, int z);

// The "fh.png" scaling button with its top-left corner at (5, top), in a menu of its own
// at (0, 0) added at z 1 with the tag. Null when the button picture is missing.
stage::Menu* addBackButton(stage::Node* screen, float top, stage::MenuItem::Handler handler,
                           int tag = stage::Node::kNoTag);

template <class T>
stage::Menu* addBackButton(T* screen, float top, void (T::*method)(stage::Ref*),
                           int tag = stage::Node::kNoTag) {
    return addBackButton(
        screen, top, [screen, method](stage::Ref* sender) { (screen->*method)(sender); }, tag);
}

// The dimming of the modal layers (see Dimming.h) over the whole screen, added to `parent`
// at z 0, but for `holes` (rectangles in the parent's points a tutorial keeps open);
// `left`: the screen's left edge in the parent's points (screenLeftIn() in a centred
// screen).
void addDimming(stage::Node* parent, const std::vector<stage::Rect>& holes = {}, float left = 0);

// A confirmation over the whole screen, built into `dialog`: the dimming tiles, the box
// "querenkuang.png" in the middle, the question picture (skills sheet) at (box width / 2,
// 140) in it, and in one menu in the box "queding.png" (confirm) at (300, 50) and
// "quxiao.png" (cancel) at (95, 50). False when a picture is missing.
bool addConfirmation(stage::Node* dialog, const char* question, stage::MenuItem::Handler confirm,
                     stage::MenuItem::Handler cancel);
template <class T>
bool addConfirmation(T* dialog, const char* question, void (T::*confirm)(stage::Ref*),
                     void (T::*cancel)(stage::Ref*)) {
    return addConfirmation(
        dialog, question, [dialog, confirm](stage::Ref* sender) { (dialog->*confirm)(sender); },
        [dialog, cancel](stage::Ref* sender) { (dialog->*cancel)(sender); });
}

// For a screen that covers the whole window, such as a pop-over with its own background: the
// visible layers drawn before it (the frozen round, the screen it was opened from) are not
// drawn while it is on the stage, so that the renderer does not paint what nobody sees; their
// frames and actions still run. hideBelow on entering the stage, showAgain on leaving it.
class CoveredLayers {
  public:
    void hideBelow(stage::Node* screen);
    void showAgain();

  private:
    std::vector<stage::RefPtr<stage::Node>> m_hidden;
};
