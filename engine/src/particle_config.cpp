// Reading particle-designer property lists into a ParticleSystem::Config.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base64.h"
#include "stage/asset_error.h"
#include "stage/files.h"
#include "stage/particle_system.h"
#include "stage/plist.h"

namespace stage {

namespace {

// gzip or zlib stream (15 + 32: detect the header); empty on failure.
std::vector<uint8_t> inflateBytes(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    if (in.empty()) return out;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return out;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) out.clear();
    return out;
}

std::string folderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

Color4 toColor4(const float c[4]) {
    auto byte = [](float f) { return uint8_t(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.0f + 0.5f); };
    return {byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])};
}

}  // namespace

bool ParticleSystem::parseConfig(const std::string& plistFile, Config& c, std::string& textureFile,
                                 std::vector<uint8_t>& imageBytes) {
    std::vector<uint8_t> xml;
    if (!Files::instance().readWhole(plistFile, xml)) {
        reportAssetError(plistFile, "the particle list cannot be read");
        return false;
    }
    const PlistValue root = PlistValue::parse(xml);
    if (!root.isDict()) {
        reportAssetError(plistFile, "not a particle list (no property list)");
        return false;
    }
    auto num = [&](const char* key, double def = 0) { return float(root.getNumber(key, def)); };

    c = Config{};
    // Whole numbers are brought into range before they are converted: a float outside an
    // int's range does not convert.
    constexpr int64_t kMostParticles = 100000;
    c.emitterType = int(root.getInteger("emitterType", 0, INT32_MIN, INT32_MAX));
    c.maxParticles = int(root.getInteger("maxParticles", 100, 0, kMostParticles));
    c.duration = num("duration", -1);
    c.life = std::max(0.0f, num("particleLifespan", 1));
    c.lifeVar = num("particleLifespanVariance");
    c.angle = num("angle", 90);
    c.angleVar = num("angleVariance");
    c.speed = num("speed");
    c.speedVar = num("speedVariance");
    c.gravity = Vec2(num("gravityx"), num("gravityy"));
    c.radialAccel = num("radialAcceleration");
    c.radialAccelVar = num("radialAccelVariance");
    c.tangentialAccel = num("tangentialAcceleration");
    c.tangentialAccelVar = num("tangentialAccelVariance");
    c.sourcePosVar = Vec2(num("sourcePositionVariancex"), num("sourcePositionVariancey"));
    c.startRadius = num("maxRadius");
    c.startRadiusVar = num("maxRadiusVariance");
    c.endRadius = num("minRadius");
    c.endRadiusVar = num("minRadiusVariance");
    c.rotatePerSecond = num("rotatePerSecond");
    c.rotatePerSecondVar = num("rotatePerSecondVariance");
    c.startSize = num("startParticleSize", 10);
    c.startSizeVar = num("startParticleSizeVariance");
    c.endSize = num("finishParticleSize", -1);
    c.endSizeVar = num("finishParticleSizeVariance");
    c.startSpin = num("rotationStart");
    c.startSpinVar = num("rotationStartVariance");
    c.endSpin = num("rotationEnd");
    c.endSpinVar = num("rotationEndVariance");
    static const char* kChannels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        const std::string ch = kChannels[i];
        c.startColorF[i] = num(("startColor" + ch).c_str(), 1);
        c.startColorVarF[i] = num(("startColorVariance" + ch).c_str(), 0);
        c.endColorF[i] = num(("finishColor" + ch).c_str(), 1);
        c.endColorVarF[i] = num(("finishColorVariance" + ch).c_str(), 0);
    }
    c.startColor = toColor4(c.startColorF);
    c.startColorVar = toColor4(c.startColorVarF);
    c.endColor = toColor4(c.endColorF);
    c.endColorVar = toColor4(c.endColorVarF);
    c.blend.src = uint32_t(root.getInteger("blendFuncSource", BlendFunc::kSrcAlpha, 0, UINT32_MAX));
    c.blend.dst = uint32_t(
        root.getInteger("blendFuncDestination", BlendFunc::kOneMinusSrcAlpha, 0, UINT32_MAX));
    // The designer writes the rate it shows; lists without it keep as many particles
    // alive as they can hold: one new particle each time an old one would die.
    const float derivedRate =
        c.life > 0 ? float(c.maxParticles) / c.life : float(c.maxParticles) * 60;
    c.emissionRate = std::max(0.0f, num("emissionRate", derivedRate));

    textureFile.clear();
    imageBytes.clear();
    const std::string name = root.getString("textureFileName");
    if (!name.empty()) {
        const std::string beside = folderOf(plistFile) + name;
        textureFile = Files::instance().exists(beside) ? beside : name;
    }
    const std::string embedded = root.getString("textureImageData");
    if (!embedded.empty() && (textureFile.empty() || !Files::instance().exists(textureFile))) {
        std::vector<uint8_t> packed = decodeBase64(embedded);
        imageBytes = inflateBytes(packed);
        if (imageBytes.empty()) imageBytes = std::move(packed);  // stored without gzip
    }
    return true;
}

}  // namespace stage
