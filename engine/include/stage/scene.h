#pragma once
// Scenes and layers: a scene is the root of what the stage shows; a layer is a full-
// screen node that screens derive from. Layers may take touches (as targeted touch
// delegates) and the back key.
#include "stage/node.h"
#include "stage/touch.h"

namespace stage {

class Scene : public Node {
  public:
    static Scene* create();
    // Takes the design width the window's shape gives now; content size = that design
    // size, anchor ignored.
    bool init() override;
    // The design size the scene was built for: the stage draws it and maps touches by it.
    Size getDesignSize() const { return designSize_; }

  protected:
    Scene() = default;

  private:
    Size designSize_{800, 480};
};

class Layer : public Node, public TouchDelegate {
  public:
    static Layer* create();
    bool init() override;  // content size = design size, anchor ignored

    // The back key (Escape on desktop, the phone's back button) goes to the topmost
    // running layer, in drawing order, that enabled keys; the layers below it do not hear
    // it.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypad_; }
    virtual void keyBackClicked() {}

    void onExit() override;  // unregisters from touches and keys

  protected:
    Layer() = default;
    ~Layer() override;

    bool keypad_ = false;
};

// A layer filled with one colour.
class ColorLayer : public Layer {
  public:
    static ColorLayer* create(Color4 color);
    static ColorLayer* create(Color4 color, float width, float height);
    bool init(Color4 color, float width, float height);
    void render(RenderContext& ctx, const Transform& world) override;
};

}  // namespace stage
