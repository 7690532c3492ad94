// The effect player under SDL's disk audio driver, which writes the mixed
// output to a file: a played sound must reach it as non-silent samples.

#include "platform/audio/Sound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>

namespace {

const QString BookTurn = QStringLiteral(QUIRN_SOURCE_DIR "/resources/bookturn.wav");

// Sets the disk driver for the life of the fixture; the output file lives in
// a temporary folder.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        FOutput = FFolder.filePath(QStringLiteral("out.raw"));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", FOutput.toLocal8Bit().constData(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    void TearDown() override
    {
        CloseWaveSound();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    // Waits for the channel to finish (the driver runs without delay).
    static void WaitForEnd()
    {
        for (int i = 0; i < 2000 && WavePlaying(); ++i)
            QThread::msleep(5);
    }

    [[nodiscard]] QByteArray Output() const
    {
        QFile file(FOutput);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FFolder;
    QString FOutput;
};

bool HasSound(const QByteArray& samples)
{
    for (char byte : samples)
        if (byte != 0)
            return true;
    return false;
}

TEST_F(SoundTest, PlayedWaveReachesTheOutput)
{
    ASSERT_TRUE(PlayWaveFile(BookTurn));
    WaitForEnd();
    EXPECT_FALSE(WavePlaying());
    CloseWaveSound();
    EXPECT_TRUE(HasSound(Output()));
}

// The first sound is halted before its samples are freed (ASan sees a slip).
TEST_F(SoundTest, PlayingAgainReplacesTheSoundStillPlaying)
{
    ASSERT_TRUE(PlayWaveFile(BookTurn));
    ASSERT_TRUE(PlayWaveFile(BookTurn));
    WaitForEnd();
    EXPECT_FALSE(WavePlaying());
}

TEST_F(SoundTest, UnreadableFileIsSkippedSilently)
{
    EXPECT_FALSE(PlayWaveFile(FFolder.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(WavePlaying());
    QFile bad(FFolder.filePath(QStringLiteral("bad.wav")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("RIFF....not a wave");
    bad.close();
    EXPECT_FALSE(PlayWaveFile(bad.fileName()));
}

TEST(SoundWithoutDevice, NoDeviceMeansNoSoundAndNoError)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(PlayWaveFile(BookTurn));
    CloseWaveSound();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
