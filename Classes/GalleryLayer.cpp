/*
 * Builds the layer through stage::createObject and hands init, onEnter and onExit straight to
 * stage::Layer. The layer draws nothing of its own, and the move, end and callback handlers return
 * without touching any state.
 */
#include "GalleryLayer.h"

GalleryLayer* GalleryLayer::create() {
    return stage::createObject<GalleryLayer>();
}
GalleryLayer::~GalleryLayer() = default;
void GalleryLayer::onEnter() {
    stage::Layer::onEnter();
}
void GalleryLayer::onExit() {
    stage::Layer::onExit();
}
void GalleryLayer::draw() {}
// Accepts the touch wherever it lands, since the argument is not looked at.
bool GalleryLayer::touchBegan(stage::Touch*) {
    return true;
}
void GalleryLayer::touchMoved(stage::Touch*) {}
void GalleryLayer::touchEnded(stage::Touch*) {}
bool GalleryLayer::init() {
    return stage::Layer::init();
}
void GalleryLayer::getTxtToVector(const char*) {}
void GalleryLayer::getTxtToWuPinInfo() {}
void GalleryLayer::getTxtToZongBiao() {}
void GalleryLayer::addWuPinSprite() {}
void GalleryLayer::setWuPinFindRota() {}
void GalleryLayer::callBack(stage::Node*) {}
void GalleryLayer::keBenCallBack(stage::Node*) {}
