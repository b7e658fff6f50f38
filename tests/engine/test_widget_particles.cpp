// Particle systems from particle-designer property lists.
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "test_widget_env.h"

using namespace stage;
using widget_test::fixture;

namespace {

using ParticleTest = widget_test::StageTest;

TEST_F(ParticleTest, ReadsTheDesignerKeys) {
    ParticleSystem* fountain = ParticleSystem::create(fixture("fountain.plist"));
    ASSERT_NE(fountain, nullptr);
    const ParticleSystem::Config& c = fountain->config();
    EXPECT_EQ(c.emitterType, 0);
    EXPECT_EQ(c.maxParticles, 60);
    EXPECT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.emissionRate, 60.0f);  // max particles / life
    EXPECT_FLOAT_EQ(c.gravity.y, -150);
    EXPECT_FLOAT_EQ(c.angleVar, 180);
    EXPECT_FLOAT_EQ(c.startSize, 18);
    EXPECT_FLOAT_EQ(c.endSize, 4);
    EXPECT_FLOAT_EQ(c.startColorF[1], 0.8f);
    EXPECT_FLOAT_EQ(c.endColorF[3], 0.0f);
    EXPECT_EQ(c.blend, (BlendFunc{BlendFunc::kSrcAlpha, BlendFunc::kOne}));
    ASSERT_NE(fountain->getTexture(), nullptr);  // textureFileName beside the list
    EXPECT_EQ(fountain->getTexture()->getPixelsWide(), 32);

    ParticleSystem* ring = ParticleSystem::create(fixture("ring.plist"));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->config().emitterType, 1);
    EXPECT_FLOAT_EQ(ring->config().startRadius, 60);
    EXPECT_FLOAT_EQ(ring->config().endRadius, 10);
    EXPECT_FLOAT_EQ(ring->config().rotatePerSecond, 90);
}

TEST_F(ParticleTest, EmbeddedTextureIsInflatedFromGzipOrZlib) {
    // burst.plist names a texture file that does not exist and embeds gzip data;
    // ring.plist embeds zlib data.
    for (const char* file : {"burst.plist", "ring.plist"}) {
        ParticleSystem* system = ParticleSystem::create(fixture(file));
        ASSERT_NE(system, nullptr) << file;
        ASSERT_NE(system->getTexture(), nullptr) << file;
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 32) << file;
    }
}

TEST_F(ParticleTest, MissingOrBrokenDescriptionGivesNoSystem) {
    EXPECT_EQ(ParticleSystem::create(fixture("no_such.plist")), nullptr);
    EXPECT_EQ(ParticleSystem::create(fixture("digits.png")), nullptr);
}

TEST_F(ParticleTest, FiniteSystemRemovesItselfOnceItsParticlesDied) {
    ParticleSystem* burst = ParticleSystem::create(fixture("burst.plist"));
    ASSERT_NE(burst, nullptr);
    burst->setPosition(Vec2(400, 240));
    layer->addChild(burst, 0, 77);
    size_t most = 0;
    int steps = 0;
    while (layer->getChildByTag(77) && steps < 600) {
        most = std::max(most, burst->getParticleCount());
        step();
        ++steps;
    }
    EXPECT_GT(most, 0u);
    EXPECT_EQ(layer->getChildByTag(77), nullptr);
    // 0.1 s of emission, then at most 0.6 s of life.
    EXPECT_GT(steps, 6);
    EXPECT_LE(steps, 50);
}

TEST_F(ParticleTest, FiniteSystemWithoutAutoRemoveStays) {
    ParticleSystem* burst = ParticleSystem::create(fixture("burst.plist"));
    burst->setAutoRemoveOnFinish(false);
    layer->addChild(burst, 0, 77);
    step(120);
    EXPECT_EQ(layer->getChildByTag(77), burst);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->getParticleCount(), 0u);
    burst->resetSystem();
    step(3);
    EXPECT_TRUE(burst->isActive());
    EXPECT_GT(burst->getParticleCount(), 0u);
}

TEST_F(ParticleTest, EndlessSystemKeepsEmittingWithinItsLimit) {
    ParticleSystem* fountain = ParticleSystem::create(fixture("fountain.plist"));
    fountain->setPosition(Vec2(400, 100));
    layer->addChild(fountain, 0, 78);
    step(600);
    ASSERT_EQ(layer->getChildByTag(78), fountain);
    EXPECT_TRUE(fountain->isActive());
    EXPECT_GT(fountain->getParticleCount(), 30u);
    EXPECT_LE(fountain->getParticleCount(), 60u);
    // It shows up on screen, in one draw call.
    int lit = 0;
    for (float x = 300; x < 500; x += 4)
        for (float y = 100; y < 300; y += 4)
            if (pixelAt({x, y}).r > 100) ++lit;
    EXPECT_GT(lit, 10);
    fountain->stopSystem();
    step(90);
    EXPECT_EQ(layer->getChildByTag(78), nullptr);
}

TEST_F(ParticleTest, RadiusModeParticlesCircleBetweenTheRadii) {
    ParticleSystem* ring = ParticleSystem::create(fixture("ring.plist"));
    ring->setPosition(Vec2(400, 240));
    layer->addChild(ring);
    step(45);
    ASSERT_GT(ring->getParticleCount(), 0u);
    for (const ParticleSystem::Particle& p : ring->particles()) {
        EXPECT_LE(p.pos.length(), 60.01f);
        EXPECT_GE(p.pos.length(), 9.99f);
        EXPECT_EQ(p.start, Vec2(400, 240));
    }
}

TEST_F(ParticleTest, TheGamesShortBurstsEmitAtTheRateTheirListsGive) {
    // Each burst's rate × duration fills it up to its limit; none of its particles dies
    // before the emission ends. A rate derived from the limit and the life alone would
    // emit a quarter of them or fewer.
    struct Case {
        const char* file;
        float rate;
    };
    const Case cases[] = {{"penshe.plist", 240},        {"jiafen.plist", 166.667f},
                          {"xiaochu.plist", 160},       {"xingxingpaiji.plist", 250},
                          {"yanhuanbaozha.plist", 500}, {"lingqu.plist", 200}};
    for (const Case& c : cases) {
        ParticleSystem* burst = ParticleSystem::create(c.file);
        ASSERT_NE(burst, nullptr) << c.file;
        EXPECT_NEAR(burst->config().emissionRate, c.rate, 0.01) << c.file;
        ASSERT_NE(burst->getTexture(), nullptr) << c.file;
        burst->setPosition(Vec2(400, 240));
        layer->addChild(burst);
        int steps = 0;
        while (burst->isActive() && steps < 60) {
            step();
            ++steps;
        }
        EXPECT_GE(burst->getParticleCount() + 1, size_t(burst->config().maxParticles)) << c.file;
        burst->removeFromParent();
    }
}

TEST_F(ParticleTest, SystemsWithTheSameSeedMakeTheSameParticles) {
    auto run = [&](uint32_t seed) {
        ParticleSystem* system = ParticleSystem::create(fixture("fountain.plist"));
        system->setRandomSeed(seed);
        layer->addChild(system);
        step(20);
        std::vector<Vec2> out;
        for (const auto& p : system->particles()) out.push_back(p.pos);
        system->removeFromParent();
        return out;
    };
    const std::vector<Vec2> first = run(7), again = run(7), other = run(8);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

// A list written by hand or damaged on disk may say anything. Its numbers are brought into
// range when it is read, so no value can spin the emission, poison a particle or hang a step.
class HostileParticleList : public ParticleTest {
  protected:
    // A small endless system with the given keys changed, added or (an empty value)
    // left out. Descriptions are kept per file, so every list gets a file of its own.
    std::string listWith(const std::map<std::string, std::string>& changes) {
        std::map<std::string, std::string> keys = {
            {"maxParticles", "<integer>50</integer>"},
            {"duration", "<real>-1</real>"},
            {"particleLifespan", "<real>1</real>"},
            {"emissionRate", "<real>50</real>"},
            {"speed", "<real>100</real>"},
            {"startParticleSize", "<real>8</real>"},
        };
        for (const auto& [key, value] : changes) keys[key] = value;
        std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
        for (const auto& [key, value] : keys)
            if (!value.empty()) text += "<key>" + key + "</key>" + value;
        text += "</dict></plist>";
        const std::string file = dir_ + "/list" + std::to_string(made_++) + ".plist";
        std::ofstream(file) << text;
        return file;
    }
    // Every number a particle carries is finite.
    static bool finite(const ParticleSystem::Particle& p) {
        for (float f : {p.pos.x, p.pos.y, p.dir.x, p.dir.y, p.size, p.rotation, p.radius, p.angle,
                        p.r, p.g, p.b, p.a, p.life})
            if (!std::isfinite(f)) return false;
        return true;
    }

    std::string dir_ = test_support::makeTempDir("particles");
    int made_ = 0;
};

TEST_F(HostileParticleList, AnyEmissionRateFillsTheFreeSlotsAndNoMore) {
    // A rate beyond what 50 particles can use in one step used to spin the update for ever
    // (the interval too small to change the counter); a missing rate with a life of next
    // to nothing derived the same. Either way one step fills the system, and it stays full.
    const std::map<std::string, std::string> cases[] = {
        {{"emissionRate", "<real>1e12</real>"}},
        {{"emissionRate", "<real>1e308</real>"}},
        {{"emissionRate", "<string>inf</string>"}},
        {{"emissionRate", ""}, {"particleLifespan", "<real>1e-30</real>"}},
        {{"emissionRate", "<string>nope</string>"}, {"particleLifespan", "<real>1e-30</real>"}},
    };
    for (const auto& changes : cases) {
        const std::string what = changes.at("emissionRate") + " " +
                                 (changes.count("particleLifespan") ? "short-lived" : "");
        ParticleSystem* system = ParticleSystem::create(listWith(changes));
        ASSERT_NE(system, nullptr) << what;
        const float rate = system->config().emissionRate;
        EXPECT_TRUE(std::isfinite(rate)) << what;
        EXPECT_LE(rate, 50.0f * 60.0f) << what;
        if (system->config().life >= 0.1f) {
            layer->addChild(system);
            step();
            EXPECT_GE(system->getParticleCount(), 49u) << what;  // the interval's rounding
            step(3);
            EXPECT_EQ(system->getParticleCount(), 50u) << what;
            system->removeFromParent();
        }
    }
}

TEST_F(HostileParticleList, OneUpdateEmitsAtMostTheFreeSlotsWhateverItsLength) {
    // A step far longer than the stage's: at a full system's rate the counter grows beyond
    // what subtracting one interval can change.
    ParticleSystem* system = ParticleSystem::create(listWith(
        {{"emissionRate", "<real>3000</real>"}, {"particleLifespan", "<real>1e6</real>"}}));
    ASSERT_NE(system, nullptr);
    system->update(1e5f);
    EXPECT_EQ(system->getParticleCount(), 50u);
    system->update(1e5f);
    EXPECT_EQ(system->getParticleCount(), 50u);
}

TEST_F(HostileParticleList, NumbersOutOfRangeAreBroughtIntoIt) {
    // NaN colours reached the float-to-byte conversion of every vertex; infinite or huge
    // numbers made every particle's position infinite or NaN. NaN takes the default of a
    // list without the key; the others become large but finite.
    ParticleSystem* system = ParticleSystem::create(listWith({
        {"startColorRed", "<real>nan</real>"},
        {"startColorGreen", "<string>-nan</string>"},
        {"finishColorAlpha", "<real>nan</real>"},
        {"startColorVarianceBlue", "<real>nan</real>"},
        {"speed", "<real>1e308</real>"},
        {"gravityy", "<string>-inf</string>"},
        {"angle", "<real>nan</real>"},
        {"startParticleSize", "<real>1e300</real>"},
        {"rotationEnd", "<string>inf</string>"},
    }));
    ASSERT_NE(system, nullptr);
    const ParticleSystem::Config& c = system->config();
    EXPECT_FLOAT_EQ(c.startColorF[0], 1);  // the defaults of a list without the key
    EXPECT_FLOAT_EQ(c.startColorF[1], 1);
    EXPECT_FLOAT_EQ(c.endColorF[3], 1);
    EXPECT_FLOAT_EQ(c.startColorVarF[2], 0);
    EXPECT_EQ(c.startColor, (Color4{255, 255, 255, 255}));
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_TRUE(std::isfinite(c.gravity.y));
    EXPECT_LT(c.gravity.y, 0);
    EXPECT_TRUE(std::isfinite(c.speed));
    EXPECT_TRUE(std::isfinite(c.startSize));
    EXPECT_TRUE(std::isfinite(c.endSpin));
    layer->addChild(system);
    for (int i = 0; i < 30; ++i) {
        step();
        for (const ParticleSystem::Particle& p : system->particles())
            ASSERT_TRUE(finite(p)) << "step " << i;
    }
    EXPECT_GT(system->getParticleCount(), 0u);
}

}  // namespace
