#include "content/SoundManager.h"

#include "stage/audio.h"
#include "state/GameState.h"

const char* const sound_table[17] = {
    "music_game_bg_2.mp3",        // 0  background music, looping
    "buyc.ogg",                   // 1  purchase made
    "buys.ogg",                   // 2  purchase refused: 99 owned
    "click.ogg",                  // 3  button press
    "dtrue.ogg",                  // 4  right tap on an item
    "dfalse.ogg",                 // 5  wrong tap
    "wancheng.ogg",               // 6  (not played)
    "deng_book.ogg",              // 7  lamp drops a textbook
    "deng_jinbi.ogg",             // 8  lamp gives gold
    "deng_time1.ogg",             // 9  lamp gives 10 s
    "deng_time2.ogg",             // 10 lamp takes 10 s
    "music_monster_aoteman.mp3",  // 11 round passed
    "unbited.ogg",                // 12 round lost
    "star.ogg",                   // 13 a result star lands
    "daojishi.ogg",               // 14 countdown tick
    "skillup.ogg",                // 15 skill upgraded
    "meiri.ogg",                  // 16 daily reward claimed (loaded on first play)
};

namespace {
SoundManager* g_soundManager = nullptr;
}

SoundManager* SoundManager::sharedSoundManager() {
    if (!g_soundManager) {
        g_soundManager = new SoundManager();
        if (!g_soundManager->init()) {
            delete g_soundManager;
            g_soundManager = nullptr;
        }
    }
    return g_soundManager;
}

void SoundManager::purgeSharedSoundManager() {
    delete g_soundManager;
    g_soundManager = nullptr;
}

bool SoundManager::init() {
    stage::Audio& audio = stage::Audio::instance();
    audio.preloadMusic(sound_table[0]);
    for (int i = 1; i <= 15; ++i) audio.preloadEffect(sound_table[i]);
    return true;
}

void SoundManager::PlayMusic(const char* file, bool loop) {
    if (isMusic) stage::Audio::instance().playMusic(file, loop);
}

void SoundManager::StopMusic() {
    stage::Audio::instance().stopMusic(true);
}

void SoundManager::PlayEffect(const char* file, bool loop) {
    if (isSound) stage::Audio::instance().playEffect(file, loop);
}

void SoundManager::StopAllEffect() {
    stage::Audio::instance().stopAllEffects();
}
