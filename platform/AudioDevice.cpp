/*
 * Shares one audio device among services by counting claims. The first claim starts the SDL audio
 * subsystem and opens the mixer, and the last release closes both. A failure keeps SDL's error
 * text in a fixed buffer that AudioDeviceError reads later.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstring>

namespace {

// Plain data without destructors: services release their claims from their
// own static destructors at exit, in any order.
constinit int Claims = 0;
constinit std::array<char, 512> LastError{};

void KeepError(const char* text)
{
    // strncpy stops at 511 bytes and the next line forces the terminator, so a longer error text
    // is cut short. A null text stores the empty text.
    std::strncpy(LastError.data(), text ? text : "", LastError.size() - 1);
    LastError.back() = '\0';
}

} // namespace

bool ClaimAudioDevice()
{
    if (Claims > 0) {
        ++Claims;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        KeepError(SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        KeepError(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Claims = 1;
    return true;
}

void ReleaseAudioDevice()
{
    // A release without a matching claim is ignored, so the count cannot go below zero.
    if (Claims == 0)
        return;
    if (--Claims == 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

QString AudioDeviceError()
{
    return QString::fromUtf8(LastError.data());
}
