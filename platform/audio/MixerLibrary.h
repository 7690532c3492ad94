#pragma once
// SDL2_mixer and SDL2, loaded when audio is first wanted rather than when the
// program starts: together they bring some forty shared libraries, and
// mapping those would hold up the first page. Only the audio services use
// this; a machine without the libraries has no audio, as one without a device.

#include <SDL.h>
#include <SDL_mixer.h>

// The functions the audio services call, with the libraries' own types.
struct MixerFunctions {
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetError) GetError;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV) LoadWAV;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_LoadMUS) LoadMUS;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_PauseMusic) PauseMusic;
    decltype(&Mix_ResumeMusic) ResumeMusic;
    decltype(&Mix_PlayingMusic) PlayingMusic;
    decltype(&Mix_PausedMusic) PausedMusic;
    decltype(&Mix_MusicDuration) MusicDuration;
    decltype(&Mix_GetMusicPosition) GetMusicPosition;
    decltype(&Mix_HookMusicFinished) HookMusicFinished;
};

// Loads the libraries on the first call, never unloading them: the services
// still call them from static destructors at exit. Answers nullptr when they
// cannot be loaded; MixerLoadError() then says why.
const MixerFunctions* LoadMixer();
[[nodiscard]] const char* MixerLoadError();

// The loaded functions, for code that holds an audio claim (the claim loaded them).
[[nodiscard]] const MixerFunctions& Mixer();
