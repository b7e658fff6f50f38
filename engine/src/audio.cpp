#include "stage/audio.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "effect_decoder.h"
#include "sdl/sdl_audio.h"
#include "stage/files.h"

namespace stage {

namespace {

// Everything the audio layer holds. The mixer opens lazily on the first request; when it
// cannot open, requests are still recorded and nothing is loaded. What is still loaded
// when the program ends is freed then.
struct AudioState {
    ~AudioState() { release(); }
    // Stops every sound, frees the loaded ones and closes the device.
    void release();
    // Waits for the decodes in hand and keeps what they made.
    void keepDecoded();
    // Keeps what the decodes finished so far made.
    void takeDecoded();

    bool open = false;
    bool openFailed = false;
    std::map<std::string, sdl::MixerMusic*> music;
    std::map<std::string, sdl::MixerEffect*> effects;
    // Effects preloaded but not played yet, as read from their files: decoded, an effect
    // takes some forty times the room (a second of sound is 172 KB at the device's rate),
    // and a run plays only some of the effects it preloads.
    std::map<std::string, std::vector<uint8_t>> encodedEffects;
    // Decodes effects at their first play, away from the game's thread; made with the
    // device, gone before it closes.
    std::unique_ptr<EffectDecoder<sdl::MixerEffect>> decoder;
    std::string currentMusic;
    bool musicPlaying = false;  // what was asked for: true between play and stop/pause
    bool musicPaused = false;
    bool recording = false;
    std::deque<AudioRequest> record;
    std::function<void(const AudioRequest&)> listener;
    std::set<std::string> reportedMissing;
};

AudioState& state() {
    static AudioState s;
    return s;
}

bool ensureOpen() {
    AudioState& s = state();
    if (s.open) return true;
    if (s.openFailed) return false;
    s.open = sdl::mixerOpen();
    s.openFailed = !s.open;
    return s.open;
}

bool sayMissing(const std::string& file) {
    if (state().reportedMissing.insert(file).second)
        std::fprintf(stderr, "audio: sound file not found: %s\n", file.c_str());
    return false;
}

// Reads a sound through Files; a missing file is reported once and yields false.
bool readSound(const std::string& file, std::vector<uint8_t>& bytes) {
    return Files::instance().readWhole(file, bytes) || sayMissing(file);
}

// Music is read from its file as it plays, not held whole (the menu's is half a megabyte).
sdl::MixerMusic* loadMusic(const std::string& file) {
    AudioState& s = state();
    auto it = s.music.find(file);
    if (it != s.music.end()) return it->second;
    if (!ensureOpen()) return nullptr;
    if (!Files::instance().exists(file)) {
        sayMissing(file);
        return nullptr;
    }
    sdl::MixerMusic* m = sdl::mixerOpenMusic(Files::instance().fullPathForFilename(file), file);
    if (m) s.music[file] = m;
    return m;
}

// Reads an effect's file and keeps its bytes to be decoded when it is first played.
void holdEffect(const std::string& file) {
    AudioState& s = state();
    if (s.effects.count(file) || s.encodedEffects.count(file)) return;
    if (s.decoder && s.decoder->decoding(file)) return;
    if (!ensureOpen()) return;
    std::vector<uint8_t> bytes;
    if (readSound(file, bytes)) s.encodedEffects[file] = std::move(bytes);
}

EffectDecoder<sdl::MixerEffect>& decoder() {
    AudioState& s = state();
    if (!s.decoder)
        s.decoder = std::make_unique<EffectDecoder<sdl::MixerEffect>>(
            BackgroundWorker::Mode::Platform, sdl::mixerLoadEffect,
            [](sdl::MixerEffect* e, bool loop) { sdl::mixerPlayEffect(e, loop); },
            sdl::mixerThreadEnds);
    return *s.decoder;
}

// Plays an effect: at once when it is decoded, else once its decode (started now, or in
// hand already) is done.
void playOrDecode(const std::string& file, bool loop) {
    AudioState& s = state();
    s.takeDecoded();
    if (auto it = s.effects.find(file); it != s.effects.end()) {
        sdl::mixerPlayEffect(it->second, loop);
        return;
    }
    if (!ensureOpen()) return;
    if (decoder().playWhenDecoded(file, loop)) return;
    std::vector<uint8_t> bytes;
    if (auto held = s.encodedEffects.find(file); held != s.encodedEffects.end()) {
        bytes = std::move(held->second);
        s.encodedEffects.erase(held);
    } else if (!readSound(file, bytes)) {
        return;
    }
    decoder().start(file, std::move(bytes), loop);
}

void note(AudioRequest::Kind kind, const std::string& file, bool loop) {
    AudioState& s = state();
    const AudioRequest request{kind, file, loop};
    if (s.recording) {
        if (s.record.size() >= Audio::kRecordLimit) s.record.pop_front();
        s.record.push_back(request);
    }
    if (s.listener) s.listener(request);
}

}  // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

bool Audio::open() {
    return ensureOpen();
}

bool Audio::isOpen() const {
    return state().open;
}

void AudioState::release() {
    if (decoder) {
        decoder->cancelPlays();
        keepDecoded();
        decoder.reset();
    }
    if (open) {
        sdl::mixerHaltEffects();
        sdl::mixerHaltMusic();
    }
    for (auto& [name, m] : music) sdl::mixerFreeMusic(m);
    for (auto& [name, e] : effects) sdl::mixerFreeEffect(e);
    music.clear();
    effects.clear();
    encodedEffects.clear();
    currentMusic.clear();
    musicPlaying = false;
    musicPaused = false;
    if (open) sdl::mixerClose();
    open = false;
    openFailed = false;  // a later request may try the device again
}

void AudioState::takeDecoded() {
    if (!decoder) return;
    for (auto& [file, effect] : decoder->takeDecoded()) {
        if (!effect) continue;  // not a sound: said once decoded, read again at the next play
        sdl::MixerEffect*& kept = effects[file];
        if (kept) sdl::mixerFreeEffect(kept);
        kept = effect;
    }
}

void AudioState::keepDecoded() {
    if (!decoder) return;
    decoder->wait();
    takeDecoded();
}

void Audio::shutdown() {
    state().release();
}

void Audio::preloadMusic(const std::string& file) {
    loadMusic(file);
}

void Audio::preloadEffect(const std::string& file) {
    holdEffect(file);
}

void Audio::playMusic(const std::string& file, bool loop) {
    note(AudioRequest::Kind::Music, file, loop);
    AudioState& s = state();
    s.currentMusic = file;
    s.musicPlaying = true;
    s.musicPaused = false;
    if (sdl::MixerMusic* m = loadMusic(file)) sdl::mixerPlayMusic(m, loop);
}

void Audio::stopMusic(bool release) {
    AudioState& s = state();
    s.musicPlaying = false;
    s.musicPaused = false;
    if (!s.open) return;
    sdl::mixerHaltMusic();
    if (release && !s.currentMusic.empty()) {
        auto it = s.music.find(s.currentMusic);
        if (it != s.music.end()) {
            sdl::mixerFreeMusic(it->second);
            s.music.erase(it);
        }
        s.currentMusic.clear();
    }
}

void Audio::pauseMusic() {
    AudioState& s = state();
    if (!s.musicPlaying) return;
    s.musicPlaying = false;
    s.musicPaused = true;
    if (s.open) sdl::mixerPauseMusic();
}

void Audio::resumeMusic() {
    AudioState& s = state();
    if (!s.musicPaused) return;
    s.musicPaused = false;
    s.musicPlaying = true;
    if (s.open) sdl::mixerResumeMusic();
}

bool Audio::isMusicPlaying() const {
    return state().musicPlaying;
}

void Audio::playEffect(const std::string& file, bool loop) {
    note(AudioRequest::Kind::Effect, file, loop);
    playOrDecode(file, loop);
}

void Audio::stopAllEffects() {
    AudioState& s = state();
    if (s.decoder) s.decoder->cancelPlays();
    if (s.open) sdl::mixerHaltEffects();
}

bool Audio::isMusicLoaded(const std::string& file) const {
    return state().music.count(file) > 0;
}

bool Audio::isEffectLoaded(const std::string& file) const {
    AudioState& s = state();
    return s.effects.count(file) > 0 || s.encodedEffects.count(file) > 0 ||
           (s.decoder && s.decoder->decoding(file));
}

bool Audio::isEffectDecoded(const std::string& file) const {
    AudioState& s = state();
    s.keepDecoded();  // a decode in hand is as good as done
    return s.effects.count(file) > 0;
}

void Audio::setRecording(bool on) {
    state().recording = on;
    if (!on) state().record.clear();
}

bool Audio::isRecording() const {
    return state().recording;
}

const std::deque<AudioRequest>& Audio::record() const {
    return state().record;
}

void Audio::clearRecord() {
    state().record.clear();
}

void Audio::setListener(std::function<void(const AudioRequest&)> fn) {
    state().listener = std::move(fn);
}

}  // namespace stage
