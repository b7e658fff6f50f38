#pragma once
// The SDL2_mixer side of the audio layer: a device, loaded music and loaded effects.
// Effects are decoded from bytes read through Files; music streams from its file, opened
// as Files opens them, so sounds also load from a phone's package.
#include <cstdint>
#include <string>
#include <vector>

namespace stage::sdl {

struct MixerMusic;   // a music stream decoded on the fly from its open file
struct MixerEffect;  // a fully decoded effect

// Opens the audio subsystem and the mixer device; false (and a line on stderr) when no
// device works.
bool mixerOpen();
void mixerClose();
// Samples per mixing buffer of the open device (0 while none is open).
int mixerBufferSamples();

// Null (and a line on stderr) when the file is not a sound SDL_mixer can decode.
MixerMusic* mixerOpenMusic(const std::string& path, const std::string& name);
void mixerFreeMusic(MixerMusic* music);
bool mixerPlayMusic(MixerMusic* music, bool loop);
void mixerHaltMusic();
void mixerPauseMusic();
void mixerResumeMusic();

MixerEffect* mixerLoadEffect(const std::vector<uint8_t>& bytes, const std::string& name);
void mixerFreeEffect(MixerEffect* effect);
// Frees what SDL keeps for the calling thread (its error text): for a thread SDL did not
// start, which decoded or played a sound, before it ends.
void mixerThreadEnds();
bool mixerPlayEffect(MixerEffect* effect, bool loop);
void mixerHaltEffects();

}  // namespace stage::sdl
