#include "platform/Sound.h"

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
    bool Opened = false;      // this service opened the mixer
    bool Usable = false;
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
        }
        if (Opened) {
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        Tried = Opened = Usable = false;
        Playing.reset();
    }
};

SoundState& State()
{
    static SoundState state;
    return state;
}

// Opens audio once. The mixer may already be open (background music shares
// it); then it is only used, not opened a second time.
bool EnsureAudio()
{
    SoundState& s = State();
    if (s.Tried)
        return s.Usable;
    s.Tried = true;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        s.Opened = true;
    }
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
