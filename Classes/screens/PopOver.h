#pragma once
// What the screens opened over another have in common: leaving the scene from their own
// close button, putting back the main menu they moved aside, and covering the whole window.
#include "stage/scene.h"
#include "stage/scroll_view.h"
#include "widgets/ScreenParts.h"

// Takes `screen` off its scene from inside one of its own button handlers: it lives on to
// the end of the frame, since the menu that called the handler is still on the call stack.
// The screen itself leaves, not "the child with its tag", whatever else carries that tag.
void leaveFromOwnButton(stage::Node* screen);

// The close button of a page opened over the main menu (help, about, the daily reward):
// the click, the main menu back in its place, the page gone.
void closeOverMainMenu(stage::Node* page);

// A pop-over that covers the whole window with its own background and list (the shop, the
// skills): while it is on the stage what it was opened over is not drawn, and it claims
// every touch (without swallowing it) so that nothing under it reacts; its buttons and its
// list take their own. The list's scrolling needs nothing more of it.
class FullScreenPopOver : public stage::Layer, public stage::ScrollViewDelegate {
  public:
    void onEnter() override;
    void onExit() override;
    bool touchBegan(stage::Touch* touch) override;
    void touchMoved(stage::Touch* touch) override;
    void touchEnded(stage::Touch* touch) override;
    void touchCancelled(stage::Touch* touch) override;
    void scrollViewDidScroll(stage::ScrollView* view) override;
    void scrollViewDidZoom(stage::ScrollView* view) override;

  private:
    CoveredLayers m_covered;
};
