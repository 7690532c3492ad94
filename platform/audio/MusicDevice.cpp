#include "platform/audio/MusicDevice.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixerLibrary.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <array>
#include <atomic>
#include <cstring>

namespace {

// The play whose natural end the mixer's hook reports. The hook runs on the
// audio thread (or inside a halt): it takes the number and hands it to the
// user-interface thread. Halting clears the number first, so a stop or close
// reports nothing.
std::atomic<std::uint64_t> AwaitedPlay{0};
std::uint64_t LastPlayNumber = 0;

// The device whose file holds the mixer's one music stream (user-interface
// thread only).
TMusicDevice* StreamOwner = nullptr;

constinit std::array<std::array<char, 512>, 5> Details{};

int Fail(int code, const QString& detail)
{
    const QByteArray text = detail.toUtf8();
    std::strncpy(Details[code].data(), text.constData(), Details[code].size() - 1);
    return code;
}

void HaltStream()
{
    AwaitedPlay = 0;
    Mixer().HaltMusic();
}

}  // namespace

// Declared here so the hook can reach the device's private delivery.
struct MusicEndRelay {
    static void Finished()
    {
        const std::uint64_t play = AwaitedPlay.exchange(0);
        QCoreApplication* app = QCoreApplication::instance();
        if (play == 0 || !app)
            return;
        QMetaObject::invokeMethod(
            app,
            [play] {
                if (StreamOwner)
                    StreamOwner->Deliver(play);
            },
            Qt::QueuedConnection);
    }
};

TMusicDevice::TMusicDevice() = default;

TMusicDevice::~TMusicDevice()
{
    Close();
    if (FClaimed)
        ReleaseAudioDevice();
}

int TMusicDevice::Open(const QString& fileName)
{
    Close();
    // The claim outlives a close: a looping track reopens its file at every
    // end, and the output should not stop and start again each time.
    if (!FClaimed && !ClaimAudioDevice())
        return Fail(MusicErrorNoDevice, AudioDeviceError());
    FClaimed = true;
    const QByteArray path = fileName.toLocal8Bit();
    FMusic = Mixer().LoadMUS(path.constData());
    if (!FMusic) {
        const QString detail = QString::fromUtf8(Mixer().GetError());
        Close();
        return Fail(MusicErrorCannotOpen, fileName + QStringLiteral(": ") + detail);
    }
    return MusicNoError;
}

void TMusicDevice::Close()
{
    if (StreamOwner == this) {
        HaltStream();
        StreamOwner = nullptr;
    }
    if (FMusic) {
        Mixer().FreeMusic(FMusic);
        FMusic = nullptr;
    }
    FStopped = false;
    FPlay = 0;
    FOnEnd = nullptr;
}

int TMusicDevice::Stop()
{
    if (!FMusic)
        return MusicErrorNotOpen;
    if (StreamOwner == this && Mixer().PlayingMusic() && !Mixer().PausedMusic()) {
        AwaitedPlay = 0;
        Mixer().PauseMusic();
        FStopped = true;
    }
    FPlay = 0;
    return MusicNoError;
}

TMusicMode TMusicDevice::Mode() const
{
    if (!FMusic)
        return TMusicMode::Closed;
    if (StreamOwner == this && Mixer().PlayingMusic() && !Mixer().PausedMusic())
        return TMusicMode::Playing;
    return TMusicMode::Stopped;
}

int TMusicDevice::GetLength(std::int64_t& milliseconds) const
{
    milliseconds = 0;
    if (!FMusic)
        return MusicErrorNotOpen;
    const double seconds = Mixer().MusicDuration(FMusic);
    if (seconds > 0)
        milliseconds = static_cast<std::int64_t>(seconds * 1000.0 + 0.5);
    return MusicNoError;
}

int TMusicDevice::GetPosition(std::int64_t& milliseconds) const
{
    milliseconds = 0;
    if (!FMusic)
        return MusicErrorNotOpen;
    if (StreamOwner == this) {
        const double seconds = Mixer().GetMusicPosition(FMusic);
        if (seconds > 0)
            milliseconds = static_cast<std::int64_t>(seconds * 1000.0 + 0.5);
    }
    return MusicNoError;
}

int TMusicDevice::Play(std::function<void()> onEnd)
{
    if (!FMusic)
        return MusicErrorNotOpen;
    static const bool hooked = [] {
        Mixer().HookMusicFinished(&MusicEndRelay::Finished);
        return true;
    }();
    (void)hooked;
    FOnEnd = std::move(onEnd);
    FPlay = ++LastPlayNumber;
    if (StreamOwner == this && FStopped && Mixer().PausedMusic()) {
        AwaitedPlay = FPlay;
        Mixer().ResumeMusic();
        FStopped = false;
        return MusicNoError;
    }
    if (StreamOwner && StreamOwner != this)
        StreamOwner->Close();  // the mixer has one music stream: the newer file takes it
    HaltStream();
    StreamOwner = this;
    FStopped = false;
    AwaitedPlay = FPlay;
    if (Mixer().PlayMusic(FMusic, 0) != 0) {
        AwaitedPlay = 0;
        FPlay = 0;
        StreamOwner = nullptr;
        return Fail(MusicErrorCannotPlay, QString::fromUtf8(Mixer().GetError()));
    }
    return MusicNoError;
}

void TMusicDevice::Deliver(std::uint64_t play)
{
    if (play == 0 || play != FPlay)
        return;
    FPlay = 0;
    if (FOnEnd) {
        // The handler may close or replay this device: call a copy.
        const std::function<void()> onEnd = FOnEnd;
        onEnd();
    }
}

QString MusicErrorText(int code)
{
    QString words;
    switch (code) {
    case MusicErrorNoDevice:
        words = QStringLiteral("No audio device could be opened");
        break;
    case MusicErrorCannotOpen:
        words = QStringLiteral("The file cannot be played");
        break;
    case MusicErrorCannotPlay:
        words = QStringLiteral("The track could not be started");
        break;
    case MusicErrorNotOpen:
        words = QStringLiteral("No file is open");
        break;
    default:
        return {};
    }
    const QString detail = QString::fromUtf8(Details[code].data());
    return detail.isEmpty() ? words : words + QStringLiteral(" (") + detail + QStringLiteral(")");
}
