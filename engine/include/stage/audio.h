#pragma once
// Music and effects on SDL2_mixer (OGG and MP3). Every play request is recorded, so
// tests and the automation mode can see what was asked for even on the dummy driver.
#include <functional>
#include <string>
#include <vector>

namespace stage {

struct AudioRequest {
    enum class Kind { Music, Effect };
    Kind kind;
    std::string file;
    bool loop = false;
};

class Audio {
  public:
    static Audio& instance();
    // Opens the mixer (lazily on first use otherwise). False when no audio device works:
    // requests are then still recorded.
    bool open();
    void shutdown();

    void preloadMusic(const std::string& file);
    void preloadEffect(const std::string& file);
    void playMusic(const std::string& file, bool loop);
    void stopMusic(bool release = true);
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;
    void playEffect(const std::string& file, bool loop = false);
    void stopAllEffects();

    // True while the mixer device is open.
    bool isOpen() const;
    // Whether a file was decoded and is held (a preloaded or played sound).
    bool isMusicLoaded(const std::string& file) const;
    bool isEffectLoaded(const std::string& file) const;

    const std::vector<AudioRequest>& record() const;
    void clearRecord();
    void setListener(std::function<void(const AudioRequest&)> fn);
};

}  // namespace stage
