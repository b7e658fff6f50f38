#pragma once
// Replaces the running scene through a fade: the old scene fades to black over the
// first half, the new one fades in over the second. Touches and the back key are
// ignored while it runs; at the end the new scene is the running scene.
#include "stage/scene.h"

namespace stage {

class FadeTransition : public Scene {
  public:
    // Its scene name: the stage's scene listener (the automation log) hears it when the
    // fade starts, and the next scene's own name when the fade hands over to it.
    static constexpr const char* kSceneName = "fade";

    static FadeTransition* create(float seconds, Scene* next, Color3 color = {0, 0, 0});
    bool init(float seconds, Scene* next, Color3 color);
    Scene* getNextScene() const { return next_.get(); }

    void onEnter() override;
    void onExit() override;
    void visit(RenderContext& ctx, const Transform& parentWorld) override;

  protected:
    RefPtr<Scene> next_, previous_;
    int steps_ = 1, elapsed_ = 0;
    Color3 color_;
};

}  // namespace stage
