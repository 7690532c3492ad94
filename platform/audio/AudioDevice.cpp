/*
 * Counts claims on the shared mixer output. The first claim loads the mixer, starts the SDL audio
 * subsystem and opens the device; later claims only count. The release that brings the count to
 * zero closes the device. Failure messages are kept in a fixed buffer.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/MixerLibrary.h"

#include <array>
#include <cstring>

namespace {

// Plain data without destructors: services release their claims from their
// own static destructors at exit, in any order.
constinit int Claims = 0;
constinit std::array<char, 512> LastError{};

void KeepError(const char* text)
{
    // Copies at most 511 characters, cutting longer messages; a null text leaves an empty message.
    std::strncpy(LastError.data(), text ? text : "", LastError.size() - 1);
    LastError.back() = '\0';
}

}  // namespace

bool ClaimAudioDevice()
{
    if (Claims > 0) {
        ++Claims;
        return true;
    }
    const MixerFunctions* mixer = LoadMixer();
    if (!mixer) {
        KeepError(MixerLoadError());
        return false;
    }
    if (mixer->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        KeepError(mixer->GetError());
        return false;
    }
    // Opens stereo output at the mixer defaults with 1024-sample chunks. On failure, the subsystem
    // started above is quit again and Claims stays 0.
    if (mixer->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        KeepError(mixer->GetError());
        mixer->QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Claims = 1;
    return true;
}

void ReleaseAudioDevice()
{
    // A release without a claim is ignored, so the count never goes negative.
    if (Claims == 0)
        return;
    if (--Claims == 0) {
        Mixer().CloseAudio();
        Mixer().QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void PrepareAudioDevice()
{
    (void)LoadMixer();
}

QString AudioDeviceError()
{
    return QString::fromUtf8(LastError.data());
}
