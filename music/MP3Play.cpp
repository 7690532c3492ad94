/*
 * Plays one MP3 through the music device. The constructor reads the last 128 bytes as the ID3v1
 * tag, then opens, measures and closes the device once to fix the length. A nonzero FDeviceID
 * marks the device open, and most calls do nothing or answer 0 while it is zero. Play opens on
 * demand, starts the device with TrackEnded as its end callback, and, when OnProgress is set,
 * starts a thread that calls ProgressTick each second. Every nonzero device code goes through
 * CheckError and becomes eMciDeviceError.
 */
#include "music/MP3Play.h"

#include "music/PlayProgressThread.h"

#include <QFile>
#include <QObject>

#include <algorithm>
#include <cstring>

namespace {

// Device identifiers only tell an open player from a closed one here.
std::uint16_t NextDeviceID = 0;

std::uint16_t NewDeviceID()
{
    // Zero marks a closed player, so the wraparound skips it: after 65535 the next ID is 1.
    if (++NextDeviceID == 0)
        ++NextDeviceID;
    return NextDeviceID;
}

// Time formats the back end answers in: milliseconds only.
constexpr int TimeFormatMilliseconds = 0;
constexpr int ErrorUnsupportedTimeFormat = 256;

}  // namespace

Tmp3play::Tmp3play(const QString& FileName) : FFileName(FileName)
{
    ReadTag();
    MeasureLength();
    FNotifyWindow = std::make_unique<QObject>();
}

Tmp3play::~Tmp3play()
{
    // The owner calls StopAndClose first; a player dropped while playing
    // still must not leave a thread or the stream behind.
    if (FProgressThread)
        FProgressThread->Terminate();
}

void Tmp3play::ReadTag()
{
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, file.errorString()).toStdString());
    FTag.fill(0);
    // A file shorter than the tag, or a failed seek, leaves FTag zeroed, so the marker test below
    // fails.
    if (file.size() >= static_cast<qint64>(FTag.size()) && file.seek(file.size() - static_cast<qint64>(FTag.size())))
        file.read(reinterpret_cast<char*>(FTag.data()), static_cast<qint64>(FTag.size()));
    // Without the "TAG" marker the tag becomes blank apart from the marker, so Tag() always starts
    // with "TAG".
    if (std::memcmp(FTag.data(), "TAG", 3) != 0) {
        FTag.fill(0);
        std::memcpy(FTag.data(), "TAG", 3);
    }
}

void Tmp3play::MeasureLength()
{
    Open();
    std::int64_t length = 0;
    // The device is closed on failure too before the error is rethrown, so a failed constructor
    // leaves no stream open.
    try {
        SetTimeFormat(TimeFormatMilliseconds);
        length = GetLength();
    } catch (...) {
        Close();
        throw;
    }
    Close();
    // Milliseconds become whole seconds, clamped to INT32_MAX; 185400 ms gives 185.
    FLengthSeconds = static_cast<int>(std::min<std::int64_t>(length / 1000, INT32_MAX));
}

void Tmp3play::Open()
{
    Close();
    CheckError(FDevice.Open(FFileName));
    FDeviceID = NewDeviceID();
}

void Tmp3play::Close()
{
    if (FDeviceID == 0)
        return;
    FDevice.Close();
    FDeviceID = 0;
}

void Tmp3play::Stop()
{
    if (FDeviceID == 0)
        return;
    CheckError(FDevice.Stop());
}

int Tmp3play::GetMode() const
{
    if (FDeviceID == 0)
        return ModeClosed;
    switch (FDevice.Mode()) {
    case TMusicMode::Stopped:
        return ModeStopped;
    case TMusicMode::Playing:
        return ModePlaying;
    case TMusicMode::Closed:
        break;
    }
    return ModeClosed;
}

void Tmp3play::SetTimeFormat(int Format)
{
    if (FDeviceID == 0)
        return;
    // Only the low 7 bits are compared, so 0x80 passes while 1 raises the unsupported-format
    // error.
    if ((Format & 0x7F) != TimeFormatMilliseconds)
        CheckError(ErrorUnsupportedTimeFormat);
}

std::int64_t Tmp3play::GetLength() const
{
    if (FDeviceID == 0)
        return 0;
    std::int64_t length = 0;
    CheckError(FDevice.GetLength(length));
    return length;
}

std::int64_t Tmp3play::GetPosition() const
{
    if (FDeviceID == 0)
        return 0;
    std::int64_t position = 0;
    CheckError(FDevice.GetPosition(position));
    return position;
}

void Tmp3play::Play()
{
    if (FDeviceID == 0)
        Open();
    // StopAndClose zeroes FDeviceID, so the device play below is skipped and the call stops the
    // track.
    if (GetMode() == ModePlaying)
        StopAndClose();
    if (FDeviceID != 0)
        CheckError(FDevice.Play([this] { TrackEnded(); }));
    if (OnProgress) {
        // The old thread is terminated before it is replaced, so two tick streams never run at
        // once.
        if (FProgressThread)
            FProgressThread->Terminate();
        FProgressThread = TPlayProgressThread::Start(*FNotifyWindow, [this] { ProgressTick(); });
    }
}

void Tmp3play::StopAndClose()
{
    if (FDeviceID == 0)
        return;
    Stop();
    if (FProgressThread) {
        FProgressThread->Terminate();
        FProgressThread.reset();
    }
    Close();
}

void Tmp3play::CheckError(int Code)
{
    if (Code == 0)
        return;
    QString text = Code == ErrorUnsupportedTimeFormat ? QStringLiteral("The time format is not supported")
                                                      : MusicErrorText(Code);
    if (text.isEmpty())
        text = QStringLiteral("Unknown error code");
    throw eMciDeviceError(Code, QStringLiteral("%1 - %2").arg(Code).arg(text).toStdString());
}

// The track played to its end (on the user-interface thread).
void Tmp3play::TrackEnded()
{
    // The device is closed before OnComplete, so a Play from that handler opens the file afresh.
    StopAndClose();
    if (OnComplete)
        OnComplete(*this);
}

void Tmp3play::ProgressTick()
{
    SetTimeFormat(TimeFormatMilliseconds);
    // The position is truncated to whole seconds: 61999 ms reports 61.
    const auto seconds = static_cast<int>(GetPosition() / 1000);
    if (OnProgress)
        OnProgress(*this, seconds);
}
