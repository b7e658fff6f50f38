#pragma once
// All music and effects go through here; isMusic / isSound gate every play request.
extern const char* const sound_table[17];

class SoundManager {
  public:
    static SoundManager* sharedSoundManager();
    static void purgeSharedSoundManager();
    bool init();
    void PlayMusic(const char* file, bool loop);
    void StopMusic();
    void PlayEffect(const char* file, bool loop);
    void StopAllEffect();
};
