// Feeds arbitrary bytes to the property-list reader, then reads the same bytes as a
// sprite sheet and as a particle description, the two kinds of list the game loads.
// Every picture of the assets lies beside the list, so a sheet that names one of them
// gets as far as its frames. A particle description is then run: a system made from it
// steps for a third of a second and is drawn, so a number the reader lets through
// cannot hang, overflow or poison what the game would do with it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_folder.h"
#include "stage/particle_system.h"
#include "stage/plist.h"
#include "stage/ref.h"
#include "stage/render.h"
#include "stage/sprite_frame.h"

#ifndef FUZZ_ASSETS_DIR
#error "FUZZ_ASSETS_DIR names the game's assets folder"
#endif

namespace {

std::string g_list;  // the file the input is written to

// Visits every value the way the readers do: numbers, strings, flags, the geometry
// strings of sheets and the data of embedded textures.
void visit(const stage::PlistValue& v, int depth) {
    fuzzCheck(depth < 100000, "a tree no deeper than its text");
    (void)v.asNumber();
    (void)v.asBool();
    const std::string text = v.asString();
    (void)stage::parseRectString(text);
    (void)stage::parsePointString(text);
    (void)stage::parseSizeString(text);
    for (const auto& [key, child] : v.dict()) {
        (void)v.getNumber(key);
        (void)v.getBool(key);
        (void)v.getString(key);
        visit(child, depth + 1);
    }
    for (const stage::PlistValue& child : v.array()) visit(child, depth + 1);
}

// Takes the draw calls of a particle system and checks what it hands over.
class CheckingContext : public stage::RenderContext {
  public:
    void drawTriangles(stage::Texture*, const stage::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, stage::BlendFunc) override {
        fuzzCheck(vertexCount % 4 == 0 && indexCount == vertexCount / 4 * 6,
                  "six indices for every four corners");
        for (int i = 0; i < indexCount; ++i)
            fuzzCheck(indices[i] >= 0 && indices[i] < vertexCount, "indices name a corner");
        for (int i = 0; i < vertexCount; ++i)
            fuzzCheck(std::isfinite(vertices[i].pos.x) && std::isfinite(vertices[i].pos.y),
                      "corners are finite");
        ++calls_;
    }
    void pushClip(const stage::Rect&) override {}
    void popClip() override {}
    void beginOffscreen() override {}
    stage::Texture* endOffscreen() override { return nullptr; }
    int drawCalls() const override { return calls_; }

  private:
    int calls_ = 0;
};

// Steps a system made from the description as the stage would, drawing now and then.
void run(const stage::ParticleSystem::Config& config, bool relative) {
    stage::ParticleSystem* system = stage::ParticleSystem::createWithConfig(config);
    fuzzCheck(system != nullptr, "a description read makes a system");
    system->setPositionType(relative ? stage::ParticleSystem::PositionType::Relative
                                     : stage::ParticleSystem::PositionType::Free);
    system->setPosition(stage::Vec2(400, 240));
    CheckingContext context;
    for (int step = 0; step < 20; ++step) {
        system->update(1.0f / 60.0f);
        fuzzCheck(system->getParticleCount() <= size_t(config.maxParticles),
                  "no more particles than the limit");
        if (step % 5 == 4) system->render(context, stage::Transform::identity());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    namespace fs = std::filesystem;
    const std::string dir = makeFuzzFolder("plist");
    for (const auto& entry : fs::directory_iterator(FUZZ_ASSETS_DIR))
        if (entry.path().extension() == ".png")
            fs::create_symlink(entry.path(), fs::path(dir) / entry.path().filename());
    // A list without a texture name uses the picture with its own name.
    fs::create_symlink(fs::path(FUZZ_ASSETS_DIR) / "particle_dot.png", fs::path(dir) / "fuzz.png");
    g_list = dir + "/fuzz.plist";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const stage::PlistValue root = stage::PlistValue::parse(bytes);
    visit(root, 0);
    // Both loaders start from this same parse and stop when it is not a dictionary.
    if (!root.isDict()) return 0;

    if (FILE* f = std::fopen(g_list.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    stage::SpriteFrameCache& frames = stage::SpriteFrameCache::instance();
    if (frames.addSpriteFramesWithFile(g_list)) {
        const stage::PlistValue* sheet = root.find("frames");
        fuzzCheck(sheet != nullptr && sheet->isDict(), "a sheet read has frames");
        for (const auto& [name, d] : sheet->dict()) {
            const stage::SpriteFrame* frame = frames.getSpriteFrameByName(name);
            fuzzCheck(frame == nullptr || frame->getTexture() != nullptr, "frames have a texture");
        }
        frames.removeSpriteFramesFromFile(g_list);
    }

    stage::ParticleSystem::Config config;
    std::string textureFile;
    std::vector<uint8_t> image;
    if (stage::ParticleSystem::parseConfig(g_list, config, textureFile, image)) {
        fuzzCheck(config.maxParticles >= 0, "a particle limit of 0 or more");
        fuzzCheck(config.life >= 0, "a life of 0 or more");
        fuzzCheck(config.emissionRate >= 0, "an emission rate of 0 or more");
        fuzzCheck(config.emissionRate <= float(config.maxParticles) * 60,
                  "an emission rate its particles can use");
        for (float f :
             {config.life, config.lifeVar, config.speed, config.startSize, config.startColorF[0],
              config.endColorVarF[3], config.gravity.y, config.duration})
            fuzzCheck(std::isfinite(f), "a description's numbers are finite");
        run(config, size % 2 == 1);
    }
    stage::AutoreleasePool::drain();
    return 0;
}
