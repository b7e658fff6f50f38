// Sound: the table every screen plays from, and the two switches that gate it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/SoundManager.h"
#include "headless_stage.h"
#include "stage/audio.h"
#include "state/GameState.h"

namespace {

using Kind = stage::AudioRequest::Kind;

// Checks which play requests reach the audio layer, by recording them and comparing their text
// form instead of listening. The sound manager is one shared object and the two switches are
// globals, so the fixture sets both switches and empties the record before each test, and restores
// the switches afterwards. Tests then flip a switch, call the manager and compare heard() with the
// expected list. The last ones purge the manager to see what creating it does.
class Sound : public testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        isMusic = isSound = true;
        stage::Audio::instance().setRecording(true);
        stage::Audio::instance().clearRecord();
    }
    void TearDown() override {
        // The switches outlive the test, so a silenced one would carry over into whatever runs
        // next.
        isMusic = isSound = true;
        SoundManager::sharedSoundManager()->StopMusic();
    }
    // Turns the record into one line a request, in the order they were made: kind, file and, if
    // repeated, " loop".
    static std::vector<std::string> heard() {
        std::vector<std::string> out;
        for (const stage::AudioRequest& r : stage::Audio::instance().record())
            out.push_back((r.kind == Kind::Music ? "music " : "sound ") + r.file +
                          (r.loop ? " loop" : ""));
        return out;
    }
};

TEST_F(Sound, TheTableNamesSeventeenDistinctFilesThatExist) {
    EXPECT_STREQ(sound_table[0], "music_game_bg_2.mp3");
    EXPECT_STREQ(sound_table[3], "click.ogg");
    EXPECT_STREQ(sound_table[11], "music_monster_aoteman.mp3");
    EXPECT_STREQ(sound_table[16], "meiri.ogg");
    // The set drops duplicates, so a file listed twice would bring the size below 17.
    std::set<std::string> names(std::begin(sound_table), std::end(sound_table));
    EXPECT_EQ(names.size(), 17u);
    EXPECT_TRUE(heard().empty());
}

TEST_F(Sound, BothSwitchesOnPlaysMusicAndEffects) {
    SoundManager* sound = SoundManager::sharedSoundManager();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(SoundManager::sharedSoundManager(), sound) << "one instance";
    sound->PlayMusic(sound_table[0], true);
    sound->PlayEffect(sound_table[3], false);
    sound->PlayEffect(sound_table[16], false);  // not preloaded, still played
    EXPECT_EQ(heard(), (std::vector<std::string>{"music music_game_bg_2.mp3 loop",
                                                 "sound click.ogg", "sound meiri.ogg"}));
}

TEST_F(Sound, EachSwitchSilencesOnlyItsOwnKind) {
    struct Case {
        bool music, sound;
        std::vector<std::string> heard;
    };
    for (const Case& c : std::vector<Case>{
             {false, true, {"sound click.ogg"}},
             {true, false, {"music music_game_bg_2.mp3 loop"}},
             {false, false, {}},
         }) {
        // Without this, the requests of the previous case would be counted in the next.
        stage::Audio::instance().clearRecord();
        isMusic = c.music;
        isSound = c.sound;
        SoundManager* sound = SoundManager::sharedSoundManager();
        sound->PlayMusic(sound_table[0], true);
        sound->PlayEffect(sound_table[3], false);
        EXPECT_EQ(heard(), c.heard) << "music " << c.music << ", sound " << c.sound;
    }
}

TEST_F(Sound, TheSwitchIsReadAtEachCall) {
    SoundManager* sound = SoundManager::sharedSoundManager();
    // The same manager is used before and after the flip, so a switch value remembered at creation
    // would fail here.
    isSound = false;
    sound->PlayEffect("buyc.ogg", false);
    isSound = true;
    sound->PlayEffect("buys.ogg", false);
    EXPECT_EQ(heard(), std::vector<std::string>{"sound buys.ogg"});
}

TEST_F(Sound, StoppingTheMusicWorksWhateverTheSwitches) {
    SoundManager* sound = SoundManager::sharedSoundManager();
    sound->PlayMusic(sound_table[0], true);
    // Switched off while the music is already playing; if stopping were gated like playing, the
    // music could not be ended any more.
    isMusic = isSound = false;
    sound->StopMusic();
    sound->StopAllEffect();
    EXPECT_FALSE(stage::Audio::instance().isMusicPlaying());
}

TEST_F(Sound, CreatingTheManagerPreloadsTheMusicAndFifteenEffectsButNotTheReward) {
    // Forget every decoded sound, then let a new manager load what it preloads.
    stage::Audio::instance().shutdown();
    // Preloading happens when the manager is created, so the existing one must go first or the
    // next call would simply return it and load nothing.
    SoundManager::purgeSharedSoundManager();
    ASSERT_NE(SoundManager::sharedSoundManager(), nullptr);
    EXPECT_TRUE(stage::Audio::instance().isMusicLoaded(sound_table[0]));
    // Entry 11 is included: despite its music_ file name it is loaded as an effect.
    for (int i = 1; i <= 15; ++i)
        EXPECT_TRUE(stage::Audio::instance().isEffectLoaded(sound_table[i])) << sound_table[i];
    EXPECT_FALSE(stage::Audio::instance().isEffectLoaded(sound_table[16]))
        << "the reward sound is loaded on its first play";
    EXPECT_TRUE(heard().empty()) << "preloading plays nothing";
}

TEST_F(Sound, APurgedManagerIsMadeAgain) {
    // Makes sure there is a manager to purge, whichever tests ran before.
    SoundManager::sharedSoundManager();
    SoundManager::purgeSharedSoundManager();
    SoundManager* again = SoundManager::sharedSoundManager();
    // Not compared with the old pointer, since a new object may be given the same address.
    ASSERT_NE(again, nullptr);
    again->PlayEffect(sound_table[13], false);
    EXPECT_EQ(heard(), std::vector<std::string>{"sound star.ogg"});
}

}  // namespace
