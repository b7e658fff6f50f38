// The audio layer on SDL's dummy driver: real files load, requests are heard and recorded.
#include <gtest/gtest.h>

#include <cstdlib>

#include "headless_stage.h"
#include "stage/audio.h"
#include "stage/files.h"

using namespace stage;

namespace {

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Files::instance().setAssetsDir(std::string(SHARP_EYES_TEST_DATA_DIR) + "/widgets");
        Audio::instance().setRecording(true);
        Audio::instance().clearRecord();
    }
    void TearDown() override {
        Audio::instance().shutdown();
        Audio::instance().setListener(nullptr);
        Audio::instance().setRecording(false);
        Files::instance().setAssetsDir(SHARP_EYES_ASSETS_DIR);
    }
};

TEST_F(AudioTest, ASilentDeviceWithNoWindowMixesInShortBuffers) {
    // Nobody listens and nothing else paces the run: short buffers drain at once on
    // closing. (Beside a window the long ones stay: the window test checks that.)
    Audio::instance().playEffect("beep.ogg");
    if (test_support::mixerBufferSamples() == 0) GTEST_SKIP() << "no audio device opened";
    EXPECT_EQ(test_support::mixerBufferSamples(), 64);
}

TEST_F(AudioTest, RecordsEveryPlayRequestInOrder) {
    std::vector<std::string> heard;
    Audio::instance().setListener([&](const AudioRequest& r) { heard.push_back(r.file); });
    Audio& audio = Audio::instance();
    audio.preloadMusic("tone.mp3");  // preloading is not playing
    audio.playMusic("tone.mp3", true);
    audio.playEffect("beep.ogg");
    audio.playEffect("beep.ogg");
    audio.playEffect("no_such_sound.ogg");  // reported on stderr, still recorded
    const auto& record = audio.record();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[0].kind, AudioRequest::Kind::Music);
    EXPECT_EQ(record[0].file, "tone.mp3");
    EXPECT_TRUE(record[0].loop);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(record[i].kind, AudioRequest::Kind::Effect);
        EXPECT_FALSE(record[i].loop);
    }
    EXPECT_EQ(record[3].file, "no_such_sound.ogg");
    EXPECT_EQ(heard,
              (std::vector<std::string>{"tone.mp3", "beep.ogg", "beep.ogg", "no_such_sound.ogg"}));
    audio.clearRecord();
    EXPECT_TRUE(audio.record().empty());
}

TEST_F(AudioTest, LoadsRealOggAndMp3Files) {
    Audio& audio = Audio::instance();
    ASSERT_TRUE(audio.open());
    audio.preloadEffect("beep.ogg");
    audio.preloadEffect("tone.mp3");  // an mp3 played as an effect
    audio.preloadMusic("tone.mp3");
    audio.preloadEffect("no_such_sound.ogg");
    EXPECT_TRUE(audio.isEffectLoaded("beep.ogg"));
    EXPECT_TRUE(audio.isEffectLoaded("tone.mp3"));
    EXPECT_TRUE(audio.isMusicLoaded("tone.mp3"));
    EXPECT_FALSE(audio.isEffectLoaded("no_such_sound.ogg"));
    audio.stopAllEffects();
}

// A preloaded effect is held as its file until it is first played, then decoded once and
// kept; a shutdown forgets both kinds, and a play after it reads and decodes again.
TEST_F(AudioTest, APreloadedEffectIsDecodedAtItsFirstPlayAndAgainAfterAShutdown) {
    Audio& audio = Audio::instance();
    ASSERT_TRUE(audio.open());
    audio.preloadEffect("beep.ogg");
    audio.preloadEffect("tone.mp3");
    EXPECT_TRUE(audio.isEffectLoaded("beep.ogg"));
    EXPECT_FALSE(audio.isEffectDecoded("beep.ogg"));
    EXPECT_FALSE(audio.isEffectDecoded("tone.mp3"));

    audio.playEffect("beep.ogg");
    EXPECT_TRUE(audio.isEffectDecoded("beep.ogg"));
    EXPECT_FALSE(audio.isEffectDecoded("tone.mp3")) << "only the effect played is decoded";
    audio.preloadEffect("beep.ogg");  // preloading a decoded effect keeps it decoded
    EXPECT_TRUE(audio.isEffectDecoded("beep.ogg"));

    audio.shutdown();
    for (const char* file : {"beep.ogg", "tone.mp3"}) {
        EXPECT_FALSE(audio.isEffectLoaded(file)) << file;
        EXPECT_FALSE(audio.isEffectDecoded(file)) << file;
    }
    audio.playEffect("tone.mp3");
    EXPECT_TRUE(audio.isEffectDecoded("tone.mp3"));
    EXPECT_EQ(audio.record().size(), 2u);
}

// Music is opened from its file and read as it plays: a file that is missing or not a sound
// loads nothing, and the music that did load plays.
TEST_F(AudioTest, MusicLoadsOnlyFromAFileThatIsASound) {
    struct Case {
        const char* file;
        bool loads;
    };
    Audio& audio = Audio::instance();
    ASSERT_TRUE(audio.open());
    for (const Case& c : {Case{"tone.mp3", true}, Case{"beep.ogg", true},
                          Case{"no_such_music.mp3", false}, Case{"square.png", false}}) {
        audio.preloadMusic(c.file);
        EXPECT_EQ(audio.isMusicLoaded(c.file), c.loads) << c.file;
    }
    audio.playMusic("tone.mp3", false);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
}

TEST_F(AudioTest, MusicPausesResumesAndIsReleasedWhenStopped) {
    Audio& audio = Audio::instance();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();  // nothing paused: nothing starts
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("tone.mp3", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.isMusicLoaded("tone.mp3"));
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_FALSE(audio.isMusicLoaded("tone.mp3"));
    audio.resumeMusic();  // stopped music does not come back
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(AudioTest, ShutdownClosesTheDeviceAndALaterRequestOpensItAgain) {
    Audio& audio = Audio::instance();
    audio.playEffect("beep.ogg");
    EXPECT_TRUE(audio.isOpen());
    audio.shutdown();
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(audio.isEffectLoaded("beep.ogg"));
    EXPECT_EQ(audio.record().size(), 1u);  // the record outlives the device
    audio.playEffect("beep.ogg");
    EXPECT_TRUE(audio.isOpen());
    EXPECT_TRUE(audio.isEffectLoaded("beep.ogg"));
    EXPECT_EQ(audio.record().size(), 2u);
}

// The game runs for hours without reading the record: it keeps nothing then, and while a
// test records it holds only the latest requests, in order, the oldest dropped first.
TEST_F(AudioTest, TheRecordIsKeptOnlyWhileRecordingAndIsBounded) {
    Audio& audio = Audio::instance();
    size_t heard = 0;
    audio.setListener([&](const AudioRequest&) { ++heard; });
    const size_t many = Audio::kRecordLimit * 2 + 7;
    // Request i is told apart from its neighbours by its file and loop flag.
    auto fileOf = [](size_t i) { return i % 3 == 0 ? "tone.mp3" : "beep.ogg"; };
    auto loopOf = [](size_t i) { return i % 5 == 0; };
    auto playMany = [&] {
        for (size_t i = 0; i < many; ++i) audio.playEffect(fileOf(i), loopOf(i));
        audio.stopAllEffects();
    };

    audio.setRecording(false);
    playMany();
    EXPECT_TRUE(audio.record().empty());
    EXPECT_EQ(heard, many) << "the listener hears every request, recording or not";

    audio.setRecording(true);
    heard = 0;
    playMany();
    EXPECT_EQ(heard, many);
    ASSERT_EQ(audio.record().size(), Audio::kRecordLimit);
    for (size_t i = 0; i < audio.record().size(); ++i) {
        const size_t played = many - Audio::kRecordLimit + i;
        ASSERT_EQ(audio.record()[i].file, fileOf(played)) << i;
        ASSERT_EQ(audio.record()[i].loop, loopOf(played)) << i;
    }

    audio.setRecording(false);
    EXPECT_TRUE(audio.record().empty()) << "switching recording off frees the record";
}

}  // namespace
