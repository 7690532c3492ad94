#pragma once
// The book's background music: one MP3 file played to its end, with its
// ID3v1 tag and length read when the player is made. The owner loops the
// track by playing again from OnComplete.

#include "platform/audio/MusicDevice.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QObject;
class TPlayProgressThread;

// A failed command of the audio back end; the message is "code - text".
class eMciDeviceError : public std::runtime_error {
public:
    eMciDeviceError(int code, const std::string& message) : std::runtime_error(message), FCode(code) { }
    // The back end's code, so that a machine without audio can be told from
    // a file that does not play.
    [[nodiscard]] int Code() const { return FCode; }

private:
    int FCode;
};

// What GetMode answers: the player's state as a number, as callers compare it.
inline constexpr int ModeNotReady = 0;
inline constexpr int ModeStopped = 1;
inline constexpr int ModePlaying = 2;
inline constexpr int ModeClosed = 7;  // any other, or the device is closed

class Tmp3play {
public:
    using TTag = std::array<std::uint8_t, 128>;
    using TProgressEvent = std::function<void(Tmp3play& Sender, int Seconds)>;
    using TCompleteEvent = std::function<void(Tmp3play& Sender)>;

    // Reads the tag (a missing or unreadable file throws) and measures the
    // length; a back end failure while measuring throws eMciDeviceError.
    explicit Tmp3play(const QString& FileName);
    ~Tmp3play();
    Tmp3play(const Tmp3play&) = delete;
    Tmp3play& operator=(const Tmp3play&) = delete;

    void Open();
    void Close();
    void Stop();
    [[nodiscard]] int GetMode() const;
    void SetTimeFormat(int Format);
    [[nodiscard]] std::int64_t GetLength() const;
    [[nodiscard]] std::int64_t GetPosition() const;
    // Opens if closed; a track that is playing is stopped and closed instead.
    void Play();
    void StopAndClose();
    // Code 0 passes; any other raises eMciDeviceError.
    static void CheckError(int Code);

    [[nodiscard]] std::uint16_t DeviceID() const { return FDeviceID; }
    [[nodiscard]] const QString& FileName() const { return FFileName; }
    [[nodiscard]] const TTag& Tag() const { return FTag; }
    [[nodiscard]] int LengthSeconds() const { return FLengthSeconds; }
    [[nodiscard]] std::shared_ptr<TPlayProgressThread> ProgressThread() const { return FProgressThread; }

    TProgressEvent OnProgress;
    TCompleteEvent OnComplete;

private:
    void ReadTag();
    void MeasureLength();
    void TrackEnded();
    void ProgressTick();

    std::uint16_t FDeviceID = 0;
    QString FFileName;
    // Receives the end of play and the progress ticks on the user-interface
    // thread; calls still queued for it are dropped when the player goes.
    std::unique_ptr<QObject> FNotifyWindow;
    TTag FTag{};
    int FLengthSeconds = 0;
    std::shared_ptr<TPlayProgressThread> FProgressThread;
    TMusicDevice FDevice;
};

// The ID3v1 genres followed by the widely used extension: 148 names.
extern const std::array<const char*, 148> ID3Genres;
