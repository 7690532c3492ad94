#include "platform/audio/Sound.h"

#include "platform/audio/AudioDevice.h"

#include "platform/audio/MixerLibrary.h"

#include <memory>

namespace {

// The one channel the effects play on.
constexpr int EffectChannel = 0;

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mixer().FreeChunk(chunk); }
};

struct SoundState {
    bool Tried = false;  // an open was attempted since the last close
    bool Usable = false;  // this service holds a claim on the device
    std::unique_ptr<Mix_Chunk, ChunkDeleter> Playing;

    SoundState() = default;
    SoundState(const SoundState&) = delete;
    SoundState& operator=(const SoundState&) = delete;
    // At exit the mixer's thread may still be playing the chunk: stop it first.
    ~SoundState() { Close(); }

    void Close()
    {
        if (Usable) {
            Mixer().HaltChannel(EffectChannel);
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
    if (Mixer().AllocateChannels(-1) <= EffectChannel)
        Mixer().AllocateChannels(EffectChannel + 1);
    s.Usable = true;
    return true;
}

}  // namespace

bool PlayWaveFile(const QString& FileName)
{
    if (!EnsureAudio())
        return false;
    SoundState& s = State();
    // The chunk still playing must not be freed before its channel stops.
    Mixer().HaltChannel(EffectChannel);
    s.Playing.reset();
    const QByteArray path = FileName.toLocal8Bit();
    s.Playing.reset(Mixer().LoadWAV(path.constData()));
    if (!s.Playing)
        return false;
    return Mixer().PlayChannel(EffectChannel, s.Playing.get(), 0) == EffectChannel;
}

bool WavePlaying()
{
    const SoundState& s = State();
    return s.Usable && s.Playing && Mixer().Playing(EffectChannel) != 0;
}

void CloseWaveSound()
{
    State().Close();
}
