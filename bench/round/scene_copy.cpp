#include "scene_copy.h"

#include "stage/atlas_label.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"

namespace bench {

namespace {

// An atlas label made from another one's atlas, glyph size and text, without loading the
// atlas file again (the label keeps those to itself).
class AtlasLabelCopy : public stage::AtlasLabel {
  public:
    static stage::AtlasLabel* of(const stage::AtlasLabel& source) {
        auto* copy = new AtlasLabelCopy();
        const bool ok = copy->stage::Node::init();
        if (ok) {
            copy->text_ = source.*(&AtlasLabelCopy::text_);
            copy->atlas_ = source.*(&AtlasLabelCopy::atlas_);
            copy->glyphW_ = source.*(&AtlasLabelCopy::glyphW_);
            copy->glyphH_ = source.*(&AtlasLabelCopy::glyphH_);
            copy->first_ = source.*(&AtlasLabelCopy::first_);
        }
        return stage::finishCreate<stage::AtlasLabel>(copy, ok);
    }
};

// A sprite showing what another one shows: its texture, frame, rectangle (a cover's
// rectangle can differ from its frame's), quarter turn, trim offset, flips and blend.
// A label's picture is its rendered text, copied as a sprite of that texture.
class SpriteCopy : public stage::Sprite {
  public:
    static stage::Sprite* of(const stage::Sprite& source) {
        auto* copy = new SpriteCopy();
        const bool ok = copy->stage::Sprite::init();
        if (ok) {
            copy->texture_ = source.*(&SpriteCopy::texture_);
            copy->frame_ = source.*(&SpriteCopy::frame_);
            copy->rect_ = source.*(&SpriteCopy::rect_);
            copy->rotated_ = source.*(&SpriteCopy::rotated_);
            copy->frameOffset_ = source.*(&SpriteCopy::frameOffset_);
            copy->flipX_ = source.isFlipX();
            copy->flipY_ = source.isFlipY();
            copy->blend_ = source.getBlendFunc();
        }
        return stage::finishCreate<stage::Sprite>(copy, ok);
    }
};

// A particle system's particles as they are now, drawn as the system draws them but
// never moved, emitted or removed: the same picture every frame, without the system's
// simulation.
class ParticlesCopy : public stage::ParticleSystem {
  public:
    static stage::ParticleSystem* of(const stage::ParticleSystem& source) {
        auto* copy = new ParticlesCopy();
        const bool ok = copy->stage::Node::init();
        if (ok) {
            copy->config_ = source.config();
            copy->texture_ = source.getTexture();
            copy->particles_ = source.particles();
            copy->positionType_ = source.*(&ParticlesCopy::positionType_);
            copy->active_ = false;
            copy->autoRemove_ = false;
        }
        return stage::finishCreate<stage::ParticleSystem>(copy, ok);
    }
    // No update is scheduled: the particles stay where the source had them.
    void onEnter() override { stage::Node::onEnter(); }
};

stage::Node* copyNode(const stage::Node& source) {
    stage::Node* copy = nullptr;
    if (const auto* particles = dynamic_cast<const stage::ParticleSystem*>(&source))
        copy = ParticlesCopy::of(*particles);
    else if (const auto* sprite = dynamic_cast<const stage::Sprite*>(&source))
        copy = SpriteCopy::of(*sprite);
    else if (const auto* atlas = dynamic_cast<const stage::AtlasLabel*>(&source))
        copy = AtlasLabelCopy::of(*atlas);
    else
        copy = stage::Node::create();
    if (!copy) return nullptr;
    copy->setContentSize(source.getContentSize());
    copy->setAnchorPoint(source.getAnchorPoint());
    copy->setIgnoreAnchorPointForPosition(source.isIgnoreAnchorPointForPosition());
    copy->setPosition(source.getPosition());
    copy->setScaleX(source.getScaleX());
    copy->setScaleY(source.getScaleY());
    copy->setRotation(source.getRotation());
    copy->setVisible(source.isVisible());
    copy->setOpacity(source.getOpacity());
    copy->setColor(source.getColor());
    for (const stage::Node* child : source.getChildren()) {
        if (stage::Node* c = copyNode(*child)) copy->addChild(c, child->getZOrder());
    }
    return copy;
}

}  // namespace

stage::Scene* copyPictures(const stage::Node& root) {
    stage::Scene* scene = stage::Scene::create();
    if (!scene) return nullptr;
    for (const stage::Node* child : root.getChildren()) {
        if (stage::Node* c = copyNode(*child)) scene->addChild(c, child->getZOrder());
    }
    return scene;
}

int countDrawingNodes(const stage::Node& root) {
    int n = dynamic_cast<const stage::Sprite*>(&root) ||
                    dynamic_cast<const stage::AtlasLabel*>(&root) ||
                    dynamic_cast<const stage::ParticleSystem*>(&root)
                ? 1
                : 0;
    for (const stage::Node* child : root.getChildren()) n += countDrawingNodes(*child);
    return n;
}

}  // namespace bench
