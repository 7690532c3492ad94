#pragma once
// A music file played through the shared audio device. The mixer plays one
// music stream at a time, so opening a second device's file takes the stream
// from the first. Operations answer 0 or an error code; MusicErrorText gives
// the words for a code, with the back end's own explanation of its last
// failure. The end of a track that played to its end is reported on the
// user-interface thread; a stop or close is not an end.

#include <QString>

#include <cstdint>
#include <functional>

struct _Mix_Music;

enum class TMusicMode { Closed, Stopped, Playing };

enum TMusicError : int {
    MusicNoError = 0,
    MusicErrorNoDevice = 1,  // no audio output could be opened
    MusicErrorCannotOpen = 2,  // the file is missing or not a kind the back end plays
    MusicErrorCannotPlay = 3,  // the back end refused to start it
    MusicErrorNotOpen = 4,  // a command that needs an open file
};

class TMusicDevice {
public:
    TMusicDevice();
    ~TMusicDevice();
    TMusicDevice(const TMusicDevice&) = delete;
    TMusicDevice& operator=(const TMusicDevice&) = delete;

    // Closes whatever is open, then opens the file.
    int Open(const QString& fileName);
    void Close();
    [[nodiscard]] bool IsOpen() const { return FMusic != nullptr; }
    // Halts play; the position stays, and Play goes on from it.
    int Stop();
    [[nodiscard]] TMusicMode Mode() const;
    int GetLength(std::int64_t& milliseconds) const;
    int GetPosition(std::int64_t& milliseconds) const;
    // Plays from the current position to the end; onEnd runs on the
    // user-interface thread when the track has played to its end.
    int Play(std::function<void()> onEnd);

private:
    friend struct MusicEndRelay;
    void Deliver(std::uint64_t play);

    _Mix_Music* FMusic = nullptr;
    bool FClaimed = false;  // held from the first open to destruction
    bool FStopped = false;  // halted by Stop with its position kept
    std::uint64_t FPlay = 0;  // the play whose end is awaited; 0 for none
    std::function<void()> FOnEnd;
};

// The words for an error code, "" for a code no device answers.
[[nodiscard]] QString MusicErrorText(int code);
