#pragma once
// Music and effects on SDL2_mixer (OGG and MP3). Every play request goes to the listener
// (the automation log) and, while recording is on, into a record, so tests can see what
// was asked for even on the dummy driver.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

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
    // Whether a sound's file was read and is held (a preloaded or played sound). A
    // preloaded effect is held as its file's bytes and decoded when it is first played;
    // from then on it stays decoded.
    bool isMusicLoaded(const std::string& file) const;
    bool isEffectLoaded(const std::string& file) const;
    bool isEffectDecoded(const std::string& file) const;

    // The record holds requests only while recording is on (off at start: the game never
    // reads it, and a record of every sound would grow for as long as the game runs), and
    // then only the latest kRecordLimit. Switching it off empties it.
    static constexpr size_t kRecordLimit = 4096;
    void setRecording(bool on);
    bool isRecording() const;
    const std::deque<AudioRequest>& record() const;
    void clearRecord();
    // Hears every request, recording or not.
    void setListener(std::function<void(const AudioRequest&)> fn);
};

}  // namespace stage
