// Reading particle-designer property lists into a ParticleSystem::Config.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base64.h"
#include "particle_colour.h"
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
    return {unitToByte(c[0]), unitToByte(c[1]), unitToByte(c[2]), unitToByte(c[3])};
}

// The largest magnitude a list's number keeps: far beyond any designed effect, and small
// enough that a particle's motion stays finite for as long as it can live.
constexpr double kLargest = 1e6;
// The stage's fixed steps per second: a system can take at most its particle limit in
// one step, so a higher emission rate only spins.
constexpr double kStepsPerSecond = 60;

}  // namespace

bool ParticleSystem::parseConfig(const std::string& plistFile, Config& c, std::string& textureFile,
                                 std::vector<uint8_t>& imageBytes) {
    std::vector<uint8_t> xml;
    if (!Files::instance().readWhole(plistFile, xml)) {
        reportAssetError(plistFile, "the particle list cannot be read");
        return false;
    }
    std::string error;
    const PlistValue root = PlistValue::parse(xml, &error);
    if (!root.isDict()) {
        reportAssetError(plistFile, error.empty() ? "not a particle list (no property list)"
                                                  : "not a particle list (" + error + ")");
        return false;
    }
    // Every number is within ±kLargest, and NaN is the default: a list may say "nan",
    // "inf" or 1e308, which would spin the emission, poison every particle or overflow
    // the float.
    auto num = [&](const char* key, double def = 0) {
        const double v = root.getNumber(key, def);
        return float(std::isnan(v) ? def : std::clamp(v, -kLargest, kLargest));
    };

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
    const float mostRate = float(c.maxParticles * kStepsPerSecond);
    const float derivedRate =
        c.life > 0 ? std::min(mostRate, float(c.maxParticles) / c.life) : mostRate;
    c.emissionRate = std::clamp(num("emissionRate", derivedRate), 0.0f, mostRate);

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
