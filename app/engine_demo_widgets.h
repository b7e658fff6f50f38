#pragma once
// The engine demo's widgets, laid over the sprite demo: a menu whose buttons ripple and
// make a sound, text and digit labels in Chinese, a radial progress, a scrolling list,
// particles, and a fade to a second scene.
namespace stage {
class Scene;
}

void addWidgetDemo(stage::Scene* scene);
