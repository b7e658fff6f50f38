#pragma once
// What the self-playing mode looks at: the nodes on the screen as a player sees them
// (pictures by the frame they show, buttons that can be pressed, texts of labels), in
// design points. Nothing here reads or changes the game's state.
#include <string>
#include <vector>

#include "stage/geometry.h"
#include "stage/menu.h"
#include "stage/node.h"
#include "stage/scene.h"

namespace autoplay {

stage::Scene* runningScene();
// The running scene's child with the tag, when it is on the screen (y = 0: not moved
// aside by a screen over it).
stage::Node* screenWithTag(int tag);
template <class T>
T* screenOf(int tag) {
    return dynamic_cast<T*>(screenWithTag(tag));
}

// Centre of a node's bounding box in world (screen) points.
stage::Vec2 centreOnScreen(const stage::Node* node);
// The node is a sprite showing the frame of this name (for menu items: the normal picture).
bool showsFrame(const stage::Node* node, const char* frameName);
// The enabled button in the subtree whose normal picture shows the frame and that a tap
// at its centre would press; null when there is none.
stage::MenuItem* pressableButton(stage::Node* root, const char* frameName);
// Every pressable button in the subtree, in tree order.
std::vector<stage::MenuItem*> pressableButtons(stage::Node* root);

}  // namespace autoplay
