// Property lists nested without end: the reader refuses them with a reason instead of
// running out of stack, and the sheet and particle loaders say which file it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "headless_stage.h"
#include "stage/asset_error.h"
#include "stage/particle_system.h"
#include "stage/plist.h"
#include "stage/sprite_frame.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// `levels` arrays one inside the other (the outermost is level 1), a string at the bottom.
std::string nestedArrays(int levels) {
    std::string text;
    text.reserve(size_t(levels) * 15 + 40);
    for (int i = 0; i < levels; ++i) text += "<array>";
    text += "<string>bottom</string>";
    for (int i = 0; i < levels; ++i) text += "</array>";
    return text;
}

std::string listOf(const std::string& value) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + value + "</plist>";
}

// How many arrays deep the parsed tree goes down its first elements.
int depthOf(const stage::PlistValue& v) {
    int depth = 0;
    for (const stage::PlistValue* at = &v; at->kind() == stage::PlistValue::Kind::Array;
         at = &at->array().front()) {
        ++depth;
        if (at->array().empty()) break;
    }
    return depth;
}

}  // namespace

TEST(PlistNesting, ListsUpToTheLimitReadAndDeeperOnesAreRefused) {
    struct Case {
        int levels;
        bool reads;
    };
    // Real sheets and particle lists are a handful of levels deep.
    for (const Case c :
         {Case{1, true}, Case{5, true}, Case{256, true}, Case{257, false}, Case{50000, false}}) {
        std::string error;
        const stage::PlistValue root =
            stage::PlistValue::parse(bytesOf(listOf(nestedArrays(c.levels))), &error);
        if (c.reads) {
            EXPECT_EQ(depthOf(root), c.levels);
            EXPECT_TRUE(error.empty()) << error;
        } else {
            EXPECT_EQ(root.kind(), stage::PlistValue::Kind::None) << c.levels;
            EXPECT_EQ(error, "nested deeper than 256 levels") << c.levels;
        }
    }
    // Dictionaries count as levels too.
    std::string dicts;
    for (int i = 0; i < 50000; ++i) dicts += "<dict><key>k</key>";
    dicts += "<true/>";
    for (int i = 0; i < 50000; ++i) dicts += "</dict>";
    std::string error;
    EXPECT_FALSE(stage::PlistValue::parse(bytesOf(listOf(dicts)), &error).isDict());
    EXPECT_EQ(error, "nested deeper than 256 levels");
}

TEST(PlistNesting, EveryRefusalHasAReason) {
    for (const char* text : {"", "<plist><dict>", "<notalist/>", "<plist></plist>"}) {
        std::string error;
        EXPECT_EQ(stage::PlistValue::parse(bytesOf(text), &error).kind(),
                  stage::PlistValue::Kind::None)
            << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(PlistNesting, TheLoadersNameTheFileTheyCannotRead) {
    test_support::openHeadlessStage();
    const std::string dir = test_support::makeTempDir("deep");
    const std::string deep = listOf("<dict><key>frames</key>" + nestedArrays(50000) + "</dict>");
    const std::string sheet = dir + "/deep_sheet.plist", particles = dir + "/deep_particles.plist";
    std::ofstream(sheet) << deep;
    std::ofstream(particles) << deep;

    std::vector<std::pair<std::string, std::string>> reported;
    stage::setAssetErrorHandler([&](const std::string& file, const std::string& reason) {
        reported.emplace_back(file, reason);
    });
    EXPECT_FALSE(stage::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet));
    EXPECT_EQ(stage::ParticleSystem::create(particles), nullptr);
    stage::setAssetErrorHandler({});
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].first, sheet);
    EXPECT_EQ(reported[1].first, particles);
    for (const auto& [file, reason] : reported)
        EXPECT_NE(reason.find("nested deeper than 256 levels"), std::string::npos) << reason;
    test_support::closeHeadlessStage();
}
