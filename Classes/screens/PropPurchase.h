#pragma once
// A buy button's press on the screens that sell props (the shop and the pause layer): the
// purchase itself is the prop table's; this is what the screen shows of it.
#include "stage/node.h"
#include "stage/ref.h"

// Buys one of the prop that the pressed button sells (the button's tag is the prop). Once
// no more can be owned the button is greyed; the screen's count of that prop (its child
// with tag countTagBase + prop) and its gold number (tag goldTag) show the new values.
void buyFromButton(stage::Ref* sender, stage::Node* screen, int countTagBase, int goldTag);
