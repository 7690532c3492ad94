// The music player under SDL's disk audio driver, with the test suites' MP3
// files: tags, lengths, modes, the end of a track on the user-interface
// thread, progress ticks and the errors of files that do not play.

#include "music/MP3Play.h"
#include "music/PlayProgressThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Builds the path of a named file in the test data's mp3 folder.
QString Mp3(const char* name)
{
    return QStringLiteral(QUIRN_TESTDATA "/mp3/") + QString::fromLatin1(name);
}

// The disk driver writes the mix to a file; `delayMs` 0 plays faster than
// real time, so short tracks end at once.
class MusicTest : public ::testing::Test {
protected:
    // The environment is set before each test constructs a player, so SDL starts with the disk
    // driver and this test's own output file.
    void SetUp() override
    {
        // Without the temporary folder there is no output file, so the test stops here.
        ASSERT_TRUE(FFolder.isValid());
        FOutput = FFolder.filePath(QStringLiteral("music.raw"));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", FOutput.toLocal8Bit().constData(), 1);
        UseDelay("0");
    }
    // Clears the audio variables so that later tests start from SDL's defaults.
    void TearDown() override
    {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    static void UseDelay(const char* milliseconds) { setenv("SDL_DISKAUDIODELAY", milliseconds, 1); }

    // Runs the event loop until `done` or the time is up.
    static bool ProcessUntil(const std::function<bool()>& done, int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        // processEvents delivers calls queued from the player's threads. The short sleep keeps the
        // loop from spinning.
        while (!done() && clock.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        // done() is read once more, so a change that landed in the last pass still counts.
        return done();
    }

    // Returns true if any byte of the raw mix is nonzero, and false if the file could not be
    // opened.
    [[nodiscard]] bool OutputHasSound() const
    {
        QFile file(FOutput);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray samples = file.readAll();
        return std::any_of(samples.begin(), samples.end(), [](char byte) { return byte != 0; });
    }

    QTemporaryDir FFolder;
    QString FOutput;
};

}  // namespace

TEST_F(MusicTest, ReadsTheTagOrMakesAnEmptyOne)
{
    QFile tagged(Mp3("tinytag-mpeg1_id3v1.mp3"));
    ASSERT_TRUE(tagged.open(QIODevice::ReadOnly));
    // An ID3v1 tag is the final 128 bytes of the file and begins with "TAG".
    const QByteArray last = tagged.readAll().right(128);
    ASSERT_TRUE(last.startsWith("TAG"));

    const Tmp3play withTag(Mp3("tinytag-mpeg1_id3v1.mp3"));
    EXPECT_EQ(std::memcmp(withTag.Tag().data(), last.constData(), 128), 0);

    const Tmp3play withoutTag(Mp3("tinytag-mpeg1_44_1khz_cbr.mp3"));
    // A file without a tag yields a tag that holds only the "TAG" prefix and zeros.
    Tmp3play::TTag empty{};
    std::memcpy(empty.data(), "TAG", 3);
    EXPECT_EQ(withoutTag.Tag(), empty);
    // Made and measured, the player is closed again.
    EXPECT_EQ(withoutTag.DeviceID(), 0);
    EXPECT_EQ(withoutTag.GetMode(), ModeClosed);
}

TEST_F(MusicTest, LengthIsInWholeSeconds)
{
    struct Case {
        const char* file;
        int seconds;  // from the files' known durations
    };
    // Each case builds a temporary player that closes again at the end of its statement.
    const Case cases[] = {{"tinytag-silence-44-s-v1.mp3", 3}, {"tinytag-vbr44.mp3", 9}, {"tinytag-cbr.mp3", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Tmp3play(Mp3(c.file)).LengthSeconds(), c.seconds) << c.file;
}

TEST_F(MusicTest, PlayOnAPlayingTrackStopsItAndTheNextPlayStartsAgain)
{
    UseDelay("20");  // real time or near it: the track is still playing below
    Tmp3play player(Mp3("tinytag-vbr44.mp3"));
    player.Play();
    EXPECT_NE(player.DeviceID(), 0);
    EXPECT_EQ(player.GetMode(), ModePlaying);
    EXPECT_EQ(player.ProgressThread(), nullptr);  // no progress handler, no thread

    // A second Play while playing stops and closes the device instead of restarting.
    player.Play();
    EXPECT_EQ(player.DeviceID(), 0);
    EXPECT_EQ(player.GetMode(), ModeClosed);

    player.Play();
    EXPECT_EQ(player.GetMode(), ModePlaying);
    // Right after the restart, GetPosition is below 2000, so playback began again rather than
    // resuming.
    EXPECT_LT(player.GetPosition(), 2000);
    player.StopAndClose();
    EXPECT_EQ(player.GetMode(), ModeClosed);
}

TEST_F(MusicTest, TheEndArrivesOnTheUserInterfaceThreadAndTheTrackLoops)
{
    Tmp3play player(Mp3("minimp3-l3-hecommon.bit"));  // 0.8 s of sound
    int ends = 0;
    bool onInterfaceThread = true;
    // The handler replays the track twice, so three ends arrive in total. It also records whether
    // every call ran on the application's thread.
    player.OnComplete = [&](Tmp3play& sender) {
        ++ends;
        onInterfaceThread = onInterfaceThread && QThread::currentThread() == qApp->thread();
        EXPECT_EQ(sender.GetMode(), ModeClosed);  // closed before the handler runs
        if (ends < 3)
            sender.Play();
    };
    player.Play();
    EXPECT_TRUE(ProcessUntil([&] { return ends >= 3; }, 10000)) << ends << " ends";
    EXPECT_TRUE(onInterfaceThread);
    // The disk driver's file holds nonzero samples, so real audio was mixed.
    EXPECT_TRUE(OutputHasSound());
}

TEST_F(MusicTest, ProgressTicksOnTheInterfaceThreadUntilStopped)
{
    UseDelay("20");
    Tmp3play player(Mp3("tinytag-vbr44.mp3"));
    int ticks = 0;
    bool onInterfaceThread = true;
    player.OnProgress = [&](Tmp3play&, int seconds) {
        ++ticks;
        onInterfaceThread = onInterfaceThread && QThread::currentThread() == qApp->thread();
        EXPECT_GE(seconds, 0);
    };
    player.Play();
    // The shared pointer keeps the progress thread alive after the player lets it go, so Finished
    // can be polled below.
    const std::shared_ptr<TPlayProgressThread> thread = player.ProgressThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(ProcessUntil([&] { return ticks >= 2; }, 3000));
    EXPECT_TRUE(onInterfaceThread);

    player.StopAndClose();
    EXPECT_EQ(player.ProgressThread(), nullptr);
    const int ticksAtStop = ticks;
    EXPECT_TRUE(ProcessUntil([&] { return thread->Finished(); }, 1500));
    // Once stopped, no further tick reaches the handler, even while events are processed.
    EXPECT_EQ(ticks, ticksAtStop);
}

TEST_F(MusicTest, FilesThatDoNotPlayRaiseTheDeviceError)
{
    // An empty file and a truncated one must both fail at construction with the cannot-open code.
    const char* const unplayable[] = {"tinytag-empty_file.mp3", "tinytag-incomplete.mp3"};
    for (const char* name : unplayable) {
        try {
            Tmp3play player(Mp3(name));
            ADD_FAILURE() << name << " was accepted";
        } catch (const eMciDeviceError& error) {
            EXPECT_EQ(error.Code(), MusicErrorCannotOpen) << name;
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("2 - The file cannot be played")))
                << error.what();
        }
    }
    // A missing file must throw std::runtime_error or a type derived from it.
    EXPECT_THROW(Tmp3play(FFolder.filePath(QStringLiteral("missing.mp3"))), std::runtime_error);
}

TEST_F(MusicTest, NoAudioDeviceIsItsOwnError)
{
    // An unknown driver name makes audio start fail with the no-device code.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    try {
        Tmp3play player(Mp3("tinytag-cbr.mp3"));
        ADD_FAILURE() << "played without a device";
    } catch (const eMciDeviceError& error) {
        EXPECT_EQ(error.Code(), MusicErrorNoDevice);
    }
    EXPECT_THROW(Tmp3play::CheckError(999), eMciDeviceError);
    try {
        Tmp3play::CheckError(999);
    } catch (const eMciDeviceError& error) {
        // The message is built as the code, " - ", then the text; an unknown code gets "Unknown
        // error code".
        EXPECT_STREQ(error.what(), "999 - Unknown error code");
    }
}

TEST(ID3Genres, HasTheUsualListWithItsOwnSpellings)
{
    struct Case {
        std::size_t index;
        const char* name;
    };
    // The expected names keep the table's own spellings, checked at single indices across the
    // list.
    const Case cases[] = {{0, "Blues"}, {67, "Psychadelic"}, {79, "Hard Rock"}, {80, "Folk"}, {85, "Bebob"},
        {123, "Acapella"}, {129, "Hardcore"}, {144, "Trash Metal"}, {147, "Synthpop"}};
    for (const Case& c : cases)
        EXPECT_STREQ(ID3Genres[c.index], c.name) << c.index;
}
