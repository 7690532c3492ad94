#include "platform/Sound.h"

#include "platform/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>

namespace {

// The one channel the effects play on.
constexpr int EffectChannel = 0;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

struct SoundState {
    bool Tried = false;       // an open was attempted since the last close
    bool Usable = false;      // this service holds a claim on the device
    std::unique_ptr<Mix_Chunk, ChunkDeleter> Playing;

    SoundState() = default;
    SoundState(const SoundState&) = delete;
    SoundState& operator=(const SoundState&) = delete;
    // At exit the mixer's thread may still be playing the chunk: stop it first.
    ~SoundState() { Close(); }

    void Close()
    {
        if (Usable) {
            Mix_HaltChannel(EffectChannel);
            Playing.reset();
            ReleaseAudioDevice();
        }
        Tried = Usable = false;
        Playing.reset();
    }
};

SoundState& State()
{
    static SoundState state;
    return state;
}

// Claims audio once; a machine without a device is not asked again until
// the service is closed.
bool EnsureAudio()
{
    SoundState& s = State();
    if (s.Tried)
        return s.Usable;
    s.Tried = true;
    if (!ClaimAudioDevice())
        return false;
    if (Mix_AllocateChannels(-1) <= EffectChannel)
        Mix_AllocateChannels(EffectChannel + 1);
    s.Usable = true;
    return true;
}

} // namespace

bool PlayWaveFile(const QString& FileName)
{
    if (!EnsureAudio())
        return false;
    SoundState& s = State();
    // The chunk still playing must not be freed before its channel stops.
    Mix_HaltChannel(EffectChannel);
    s.Playing.reset();
    const QByteArray path = FileName.toLocal8Bit();
    s.Playing.reset(Mix_LoadWAV(path.constData()));
    if (!s.Playing)
        return false;
    return Mix_PlayChannel(EffectChannel, s.Playing.get(), 0) == EffectChannel;
}

bool WavePlaying()
{
    const SoundState& s = State();
    return s.Usable && s.Playing && Mix_Playing(EffectChannel) != 0;
}

void CloseWaveSound()
{
    State().Close();
}
