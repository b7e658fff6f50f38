#include "sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

#include "display.h"

namespace stage::sdl {

struct MixerMusic {
    Mix_Music* music = nullptr;  // streams from its file while it plays
};

struct MixerEffect {
    Mix_Chunk* chunk = nullptr;
};

namespace {
bool subsystemUp = false;
bool deviceOpen = false;
int openBuffer = 0;  // samples per buffer of the open device

// Samples per mixing buffer. A device that plays to nobody (the dummy driver) gets a short
// one where nothing else paces the run (headless, tests): SDL sleeps one buffer per mix
// and, on closing, two more for the sound to drain, which with the long buffer of real
// devices was 70 ms of every headless run's end spent waiting on silence. Beside a window
// it keeps the long one: there a short buffer only wakes the mixer 700 times a second for
// as long as the window is open.
int bufferSamples() {
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool silent = driver && SDL_strcmp(driver, "dummy") == 0;
    const bool window = display::isOpen() && !display::isHeadless();
    return silent && !window ? 64 : 1024;
}
}  // namespace

bool mixerOpen() {
    if (deviceOpen) return true;
    if (!subsystemUp) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "audio: no audio subsystem: %s\n", SDL_GetError());
            return false;
        }
        subsystemUp = true;
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    }
    const int samples = bufferSamples();
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, samples) != 0) {
        std::fprintf(stderr, "audio: cannot open the device: %s\n", Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(16);
    deviceOpen = true;
    openBuffer = samples;
    return true;
}

int mixerBufferSamples() {
    return deviceOpen ? openBuffer : 0;
}

void mixerClose() {
    if (deviceOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        deviceOpen = false;
    }
    if (subsystemUp) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp = false;
    }
}

MixerMusic* mixerOpenMusic(const std::string& path, const std::string& name) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;  // closes the file with it
    if (!music) {
        std::fprintf(stderr, "audio: cannot decode music %s: %s\n", name.c_str(), Mix_GetError());
        return nullptr;
    }
    return new MixerMusic{music};
}

void mixerFreeMusic(MixerMusic* music) {
    if (!music) return;
    Mix_FreeMusic(music->music);  // halts it first when it is the one playing
    delete music;
}

bool mixerPlayMusic(MixerMusic* music, bool loop) {
    return music && Mix_PlayMusic(music->music, loop ? -1 : 1) == 0;
}

void mixerHaltMusic() {
    Mix_HaltMusic();
}
void mixerPauseMusic() {
    Mix_PauseMusic();
}
void mixerResumeMusic() {
    Mix_ResumeMusic();
}

MixerEffect* mixerLoadEffect(const std::vector<uint8_t>& bytes, const std::string& name) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        std::fprintf(stderr, "audio: cannot decode effect %s: %s\n", name.c_str(), Mix_GetError());
        return nullptr;
    }
    return new MixerEffect{chunk};
}

void mixerThreadEnds() {
    SDL_TLSCleanup();
}

void mixerFreeEffect(MixerEffect* effect) {
    if (!effect) return;
    Mix_FreeChunk(effect->chunk);
    delete effect;
}

bool mixerPlayEffect(MixerEffect* effect, bool loop) {
    return effect && Mix_PlayChannel(-1, effect->chunk, loop ? -1 : 0) >= 0;
}

void mixerHaltEffects() {
    Mix_HaltChannel(-1);
}

}  // namespace stage::sdl
