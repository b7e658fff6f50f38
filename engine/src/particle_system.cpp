#include "stage/particle_system.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "particle_colour.h"
#include "particle_texture.h"

namespace stage {

namespace {

constexpr float kDegToRad = 0.01745329252f;
constexpr const char* kUpdateKey = "stage.particles.update";

// A parsed description, kept per file: screens add a new system of the same file every
// frame, and parsing the property list each time would dominate the frame.
struct Description {
    ParticleSystem::Config config;
    std::string textureFile;
    std::vector<uint8_t> imageBytes;
};

const Description* description(const std::string& plistFile) {
    static std::map<std::string, std::unique_ptr<Description>> cache;
    auto it = cache.find(plistFile);
    if (it != cache.end()) return it->second.get();
    auto d = std::make_unique<Description>();
    if (!ParticleSystem::parseConfig(plistFile, d->config, d->textureFile, d->imageBytes))
        return nullptr;  // not cached: the file may appear later
    return (cache[plistFile] = std::move(d)).get();
}

// Quads share one index list: 0 1 2, 2 1 3 for every four vertices.
const std::vector<int>& quadIndices(size_t quads) {
    static std::vector<int> indices;
    for (size_t q = indices.size() / 6; q < quads; ++q) {
        const int b = int(q * 4);
        for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(b + k);
    }
    return indices;
}

uint32_t systemsMade = 0;

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createObject<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const Config& config, Texture* texture) {
    return createObject<ParticleSystem>(config, texture);
}

bool ParticleSystem::init(const std::string& plistFile) {
    const Description* d = description(plistFile);
    return d && init(d->config, particleTexture(plistFile, d->textureFile, d->imageBytes));
}

bool ParticleSystem::init(const Config& config, Texture* texture) {
    if (!Node::init()) return false;
    config_ = config;
    texture_ = texture;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    particles_.reserve(size_t(config_.maxParticles));
    vertices_.reserve(size_t(config_.maxParticles) * 4);
    quadIndices(size_t(config_.maxParticles));
    // Deterministic, yet systems made one after the other do not all look the same.
    rng_ = 0x9e3779b9u ^ (++systemsMade * 0x85ebca6bu);
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

float ParticleSystem::randomMinus1To1() {
    // xorshift32: fast, and the same sequence on every run.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ >> 8) / float(1u << 23) - 1.0f;
}

void ParticleSystem::emitParticle(Vec2 birthOrigin) {
    const Config& c = config_;
    Particle p;
    p.life = std::max(0.0f, c.life + c.lifeVar * randomMinus1To1());
    if (p.life <= 0) return;
    p.start = birthOrigin;
    p.pos = Vec2(c.sourcePosVar.x * randomMinus1To1(), c.sourcePosVar.y * randomMinus1To1());

    float start[4], end[4];
    for (int i = 0; i < 4; ++i) {
        start[i] = std::clamp(c.startColorF[i] + c.startColorVarF[i] * randomMinus1To1(), 0.f, 1.f);
        end[i] = std::clamp(c.endColorF[i] + c.endColorVarF[i] * randomMinus1To1(), 0.f, 1.f);
    }
    p.r = start[0], p.g = start[1], p.b = start[2], p.a = start[3];
    p.dr = (end[0] - start[0]) / p.life;
    p.dg = (end[1] - start[1]) / p.life;
    p.db = (end[2] - start[2]) / p.life;
    p.da = (end[3] - start[3]) / p.life;

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * randomMinus1To1());
    const float endSize =
        c.endSize < 0 ? p.size : std::max(0.0f, c.endSize + c.endSizeVar * randomMinus1To1());
    p.deltaSize = (endSize - p.size) / p.life;
    p.rotation = c.startSpin + c.startSpinVar * randomMinus1To1();
    const float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
    p.deltaRotation = (endSpin - p.rotation) / p.life;

    const float angle = (c.angle + c.angleVar * randomMinus1To1()) * kDegToRad;
    if (c.emitterType == 0) {
        const float speed = c.speed + c.speedVar * randomMinus1To1();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
    } else {
        p.radius = c.startRadius + c.startRadiusVar * randomMinus1To1();
        const float endRadius =
            c.endRadius < 0 ? p.radius : c.endRadius + c.endRadiusVar * randomMinus1To1();
        p.deltaRadius = (endRadius - p.radius) / p.life;
        p.angle = angle;
        p.degreesPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVar * randomMinus1To1()) * kDegToRad;
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    particles_.push_back(p);
}

void ParticleSystem::advanceParticle(Particle& p, float dt) {
    if (config_.emitterType == 0) {
        Vec2 radial;
        const float len = p.pos.length();
        if (len > 1e-6f) radial = p.pos * (1.0f / len);
        const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        const Vec2 accel = radial * p.radialAccel + tangential + config_.gravity;
        p.dir = p.dir + accel * dt;
        p.pos = p.pos + p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    p.r += p.dr * dt;
    p.g += p.dg * dt;
    p.b += p.db * dt;
    p.a += p.da * dt;
}

void ParticleSystem::update(float dt) {
    birthOrigin_ = nodeToWorldTransform().apply(Vec2(0, 0));
    if (active_) {
        if (config_.emissionRate > 0) {
            const float interval = 1.0f / config_.emissionRate;
            emitCounter_ += dt;
            // At the rates a list can give, one step is due at most its limit and one
            // more. Beyond that (a step far longer than the stage's, or a counter too
            // large for the interval to change it) the rest is dropped in one go, as a
            // full system drops it: only the free slots could have taken it.
            const size_t mostTurns = size_t(config_.maxParticles) + 2;
            for (size_t turn = 0; emitCounter_ >= interval; ++turn) {
                if (turn == mostTurns) {
                    emitCounter_ = std::fmod(emitCounter_, interval);
                    break;
                }
                emitCounter_ -= interval;
                if (particles_.size() < size_t(config_.maxParticles)) emitParticle(birthOrigin_);
            }
        }
        elapsed_ += dt;
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            p = particles_.back();  // order does not matter: swap the last one in
            particles_.pop_back();
            continue;
        }
        advanceParticle(p, dt);
        ++i;
    }
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        // Stay alive to the end of this step: the scheduler is calling us right now.
        retain();
        autorelease();
        removeFromParent(true);
    }
}

// One draw call for the whole system. Free particles stay where they were born in the
// world (a moving emitter leaves a trail); relative ones move with the node.
void ParticleSystem::render(RenderContext& ctx, const Transform& world) {
    if (particles_.empty()) return;
    vertices_.clear();
    const float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    const bool relative = positionType_ == PositionType::Relative;
    for (const Particle& p : particles_) {
        const float half = p.size * 0.5f;
        const float rad = -p.rotation * kDegToRad;  // rotation is clockwise on screen
        const float cr = std::cos(rad) * half, sr = std::sin(rad) * half;
        // Corners bl, br, tl, tr around the particle's centre, turned.
        const Vec2 offs[4] = {Vec2(-cr + sr, -sr - cr), Vec2(cr + sr, sr - cr),
                              Vec2(-cr - sr, -sr + cr), Vec2(cr - sr, sr + cr)};
        const Color4 col{unitToByte(p.r * ctx.color.r / 255.0f),
                         unitToByte(p.g * ctx.color.g / 255.0f),
                         unitToByte(p.b * ctx.color.b / 255.0f), unitToByte(p.a * ctx.opacity)};
        const float us[4] = {u0, u1, u0, u1}, vs[4] = {v1, v1, v0, v0};
        for (int k = 0; k < 4; ++k) {
            const Vec2 local = p.pos + offs[k];
            Vec2 out;
            if (relative) {
                out = world.apply(local);
            } else {
                out = Vec2(world.a * local.x + world.c * local.y + p.start.x,
                           world.b * local.x + world.d * local.y + p.start.y);
            }
            vertices_.push_back({out, col, us[k], vs[k]});
        }
    }
    const std::vector<int>& indices = quadIndices(particles_.size());
    ctx.drawTriangles(texture_.get(), vertices_.data(), int(vertices_.size()), indices.data(),
                      int(particles_.size() * 6), config_.blend);
}

}  // namespace stage
