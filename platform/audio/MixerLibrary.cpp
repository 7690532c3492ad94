#include "platform/audio/MixerLibrary.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// Trivially destructible: it stays usable while static destructors run.
struct LoadedMixer {
    MixerFunctions Functions{};
    bool Loaded = false;
    std::array<char, 512> Error{};
};

LoadedMixer Load()
{
    LoadedMixer mixer;
    // The runtime names, as the development packages' links point to them.
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    void* mix = sdl ? dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!mix) {
        const char* why = dlerror();
        std::snprintf(mixer.Error.data(), mixer.Error.size(), "SDL2_mixer cannot be loaded: %s", why ? why : "");
        return mixer;
    }
    MixerFunctions& f = mixer.Functions;
    const char* missing = nullptr;
    // Binds one function; the first symbol missing is the one reported.
    const auto bind = [&]<typename Function>(void* library, const char* symbol, Function& function) {
        function = reinterpret_cast<Function>(dlsym(library, symbol));
        if (!function && !missing)
            missing = symbol;
    };
    bind(sdl, "SDL_InitSubSystem", f.InitSubSystem);
    bind(sdl, "SDL_QuitSubSystem", f.QuitSubSystem);
    bind(sdl, "SDL_GetError", f.GetError);
    bind(mix, "Mix_OpenAudio", f.OpenAudio);
    bind(mix, "Mix_CloseAudio", f.CloseAudio);
    bind(mix, "Mix_AllocateChannels", f.AllocateChannels);
    bind(mix, "Mix_LoadWAV", f.LoadWAV);
    bind(mix, "Mix_FreeChunk", f.FreeChunk);
    bind(mix, "Mix_PlayChannel", f.PlayChannel);
    bind(mix, "Mix_HaltChannel", f.HaltChannel);
    bind(mix, "Mix_Playing", f.Playing);
    bind(mix, "Mix_LoadMUS", f.LoadMUS);
    bind(mix, "Mix_FreeMusic", f.FreeMusic);
    bind(mix, "Mix_PlayMusic", f.PlayMusic);
    bind(mix, "Mix_HaltMusic", f.HaltMusic);
    bind(mix, "Mix_PauseMusic", f.PauseMusic);
    bind(mix, "Mix_ResumeMusic", f.ResumeMusic);
    bind(mix, "Mix_PlayingMusic", f.PlayingMusic);
    bind(mix, "Mix_PausedMusic", f.PausedMusic);
    bind(mix, "Mix_MusicDuration", f.MusicDuration);
    bind(mix, "Mix_GetMusicPosition", f.GetMusicPosition);
    bind(mix, "Mix_HookMusicFinished", f.HookMusicFinished);
    if (missing) {
        // An SDL2_mixer older than the one we build against.
        std::snprintf(mixer.Error.data(), mixer.Error.size(), "SDL2_mixer lacks %s", missing);
        return mixer;
    }
    mixer.Loaded = true;
    return mixer;
}

const LoadedMixer& Loaded()
{
    static const LoadedMixer mixer = Load();
    return mixer;
}

}  // namespace

const MixerFunctions* LoadMixer()
{
    const LoadedMixer& mixer = Loaded();
    return mixer.Loaded ? &mixer.Functions : nullptr;
}

const char* MixerLoadError()
{
    return Loaded().Error.data();
}

const MixerFunctions& Mixer()
{
    const MixerFunctions* functions = LoadMixer();
    if (!functions)
        std::abort();  // a claim was held without the libraries: a fault in the audio services
    return *functions;
}
