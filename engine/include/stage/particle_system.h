#pragma once
// Particle systems described by particle-designer property lists (gravity and radius
// emitters, counts, life, angle, speed, gravity, radial and tangential acceleration,
// radii and rotation per second, sizes, colours with variance, spin, blend functions,
// texture file or embedded gzip+base64 texture). A finite system stops emitting after its
// duration and removes itself from its parent once its last particle died; a system
// with duration −1 emits for ever. Particles advance once per step.
#include <string>
#include <vector>

#include "stage/node.h"
#include "stage/render.h"
#include "stage/texture.h"

namespace stage {

class ParticleSystem : public Node {
  public:
    static ParticleSystem* create(const std::string& plistFile);
    bool init(const std::string& plistFile);
    struct Config;
    // A system from a description already read (parseConfig); `texture` may be null
    // (plain squares).
    static ParticleSystem* createWithConfig(const Config& config, Texture* texture = nullptr);
    bool init(const Config& config, Texture* texture);

    bool isActive() const { return active_; }  // still emitting
    size_t getParticleCount() const { return particles_.size(); }
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    void stopSystem();
    // Systems are seeded from the order in which they were made; a fixed seed replays
    // the same particles.
    void setRandomSeed(uint32_t seed) { rng_ = seed ? seed : 1; }
    void resetSystem();

    // Particles move in the world (free) or with the system node (relative).
    enum class PositionType { Free, Relative };
    void setPositionType(PositionType t) { positionType_ = t; }

    void onEnter() override;
    void render(RenderContext& ctx, const Transform& world) override;
    // Advances the simulation by one step (scheduled while running).
    void update(float dt);

    struct Particle {
        Vec2 pos, start, dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
        float r = 1, g = 1, b = 1, a = 1, dr = 0, dg = 0, db = 0, da = 0;
        float life = 0;
    };

    struct Config {
        int emitterType = 0;  // 0 gravity, 1 radius
        int maxParticles = 100;
        float duration = -1;
        float emissionRate = 10;
        float life = 1, lifeVar = 0;
        float angle = 90, angleVar = 0;
        float speed = 0, speedVar = 0;
        Vec2 gravity;
        float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        Vec2 sourcePosVar;
        float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        float startSize = 10, startSizeVar = 0, endSize = -1, endSizeVar = 0;
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
        Color4 startColor, startColorVar, endColor, endColorVar;  // as 0..255
        float startColorF[4] = {1, 1, 1, 1}, startColorVarF[4] = {0, 0, 0, 0};
        float endColorF[4] = {1, 1, 1, 1}, endColorVarF[4] = {0, 0, 0, 0};
        BlendFunc blend = BlendFunc::alpha();
    };
    const Config& config() const { return config_; }
    const std::vector<Particle>& particles() const { return particles_; }
    Texture* getTexture() const { return texture_.get(); }

    // Reads a particle-designer property list; false when the file is missing or not a
    // property list. `imageBytes` receives the embedded picture (PNG bytes, inflated) or
    // stays empty; `textureFile` the texture file to load (resolved against the list's
    // folder) or empty.
    static bool parseConfig(const std::string& plistFile, Config& config, std::string& textureFile,
                            std::vector<uint8_t>& imageBytes);

  protected:
    void emitParticle(Vec2 birthOrigin);
    void advanceParticle(Particle& p, float dt);
    float randomMinus1To1();

    Config config_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    float elapsed_ = 0, emitCounter_ = 0;
    bool active_ = true, autoRemove_ = true;
    PositionType positionType_ = PositionType::Free;
    uint32_t rng_ = 0x9e3779b9u;    // per-system generator: deterministic
    Vec2 birthOrigin_;              // the emitter's world position in the last step
    std::vector<Vertex> vertices_;  // reused every frame: no allocation while drawing
};

}  // namespace stage
