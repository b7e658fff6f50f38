/*
 * Builds the nodes that fill the stage: scenes and layers take the whole design area with their
 * origin at its corner, and a colour layer draws one flat quad of its own size. Each object is
 * allocated, initialised, then handed with init's result to finishCreate. Layers leave the touch
 * dispatcher both on exit and on destruction.
 */
#include "stage/scene.h"

#include "stage/render.h"
#include "stage/stage.h"
#include "stage_internal.h"

namespace stage {

namespace {
void fillDesignArea(Node& node) {
    node.setContentSize(Stage::instance().getWinSize());
    node.setAnchorPoint(Vec2(0, 0));
    node.setIgnoreAnchorPointForPosition(true);
}
}  // namespace

Scene* Scene::create() {
    Scene* scene = new Scene();
    return finishCreate(scene, scene->init());
}

bool Scene::init() {
    designSize_ = adoptWindowShape();
    fillDesignArea(*this);
    return true;
}

Layer* Layer::create() {
    Layer* layer = new Layer();
    return finishCreate(layer, layer->init());
}

bool Layer::init() {
    fillDesignArea(*this);
    return true;
}

Layer::~Layer() {
    // Covers a layer destroyed without onExit, so the dispatcher keeps no pointer to it.
    TouchDispatcher::instance().removeDelegate(this);
}

void Layer::setKeypadEnabled(bool enabled) {
    keypad_ = enabled;
}

void Layer::onExit() {
    TouchDispatcher::instance().removeDelegate(this);
    Node::onExit();
}

ColorLayer* ColorLayer::create(Color4 color) {
    Size size = Stage::instance().getWinSize();
    return create(color, size.width, size.height);
}

ColorLayer* ColorLayer::create(Color4 color, float width, float height) {
    ColorLayer* layer = new ColorLayer();
    return finishCreate(layer, layer->init(color, width, height));
}

bool ColorLayer::init(Color4 color, float width, float height) {
    Layer::init();
    // Must follow Layer::init, which sets the whole design area as the size.
    setContentSize(Size(width, height));
    color_ = Color3{color.r, color.g, color.b};
    opacity_ = color.a;
    return true;
}

void ColorLayer::render(RenderContext& ctx, const Transform& world) {
    const Size s = getContentSize();
    // Colour and opacity come from the context, not the layer's own fields; adding 0.5 rounds, so
    // opacity 0.5 gives 128.
    const Color4 c{ctx.color.r, ctx.color.g, ctx.color.b, uint8_t(ctx.opacity * 255.0f + 0.5f)};
    Vertex v[4];
    // Order drawQuad's indices expect: bottom left, bottom right, top left, top right.
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    for (int i = 0; i < 4; ++i) {
        v[i].pos = world.apply(corners[i]);
        v[i].color = c;
    }
    ctx.drawQuad(nullptr, v, BlendFunc::alpha());
}

}  // namespace stage
