/*
 * Tests how a book payload is extracted: the progress text, walking a bare payload of entries into
 * a folder, and finding a payload behind program bytes through its trailer. PayloadWalk gives each
 * test a private temporary root holding a "quirn" working folder, and collects progress texts and
 * messages through the two callbacks that WalkPayload takes. PayloadFile builds a program file
 * from program bytes, the payload and a trailer, and passes it to ExtractPayloadFile with the same
 * callbacks. The last test drives ExtractPayload onto a TScreenCanvas instead.
 */
#include "shell/BookPayload.h"

#include "platform/desktop/ScreenCanvas.h"
#include "tests/shell/BookFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace BookFixtures;

namespace {

struct ProgressCase {
    std::uint64_t Offset;
    std::uint64_t Size;
    const char* Text;
};

class ProgressTexts : public ::testing::TestWithParam<ProgressCase> { };

TEST_P(ProgressTexts, PercentIsRightAlignedInThreeAndExactForLargeBooks)
{
    const auto c = GetParam();
    EXPECT_EQ(ProgressText(c.Offset, c.Size), QString::fromLatin1(c.Text));
}

// The percent is truncated, not rounded: 45,000,000 of 45,000,060 is 99.9998 and shows 99, while
// 4,000,000,000 of 4,294,967,295 is 93.1 and shows 93.
INSTANTIATE_TEST_SUITE_P(Percentages, ProgressTexts,
    ::testing::Values(ProgressCase{60, 1200, "Loading......  5%"}, ProgressCase{600, 1200, "Loading...... 50%"},
        ProgressCase{1200, 1200, "Loading......100%"},
        // offset * 100 overflows 32 bits here: a 32-bit product would jump back.
        ProgressCase{4'000'000'000u, 4'294'967'295u, "Loading...... 93%"},
        ProgressCase{45'000'000, 45'000'060, "Loading...... 99%"}));

// A working folder inside a private temporary root, so a test can check that
// nothing appeared beside it.
class PayloadWalk : public ::testing::Test {
protected:
    // Folder ends with a slash, so tests append file names to it directly.
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        // The working folder sits alone inside the root, so RootNames can show whether anything
        // was written beside it.
        ASSERT_TRUE(QDir(FRoot.path()).mkdir(QStringLiteral("quirn")));
        Folder = FRoot.path() + QStringLiteral("/quirn/");
    }

    void Walk(const QByteArray& payload)
    {
        // The first callback collects progress texts and the second collects messages, so tests
        // can check each one separately.
        WalkPayload(
            payload.constData(), static_cast<std::size_t>(payload.size()), Folder,
            [this](const QString& text) { Progress << text; }, [this](const QString& text) { Messages << text; });
    }

    [[nodiscard]] QStringList RootNames() const { return Names(FRoot.path()); }

    QTemporaryDir FRoot;
    QString Folder;
    QStringList Progress;
    QStringList Messages;
};

TEST_F(PayloadWalk, EmptyPayloadWritesNothingAndDrawsNothing)
{
    Walk({});
    EXPECT_TRUE(Names(Folder).isEmpty());
    EXPECT_TRUE(Progress.isEmpty());
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(PayloadWalk, OneEntryIsWrittenAndReportsHundredPercent)
{
    Walk(Entry("index.ebp", "index bytes"));
    EXPECT_EQ(ReadFile(Folder + "index.ebp"), QByteArray("index bytes"));
    EXPECT_EQ(Progress, QStringList{"Loading......100%"});
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(PayloadWalk, SeveralEntriesReportEachStepAndEmptyDataGivesEmptyFile)
{
    // 60 of 1200 bytes is 5 %, 600 of 1200 is 50 %.
    const QByteArray payload
        = Entry("empty.txt", {}) + Entry("a.ebp", SampleBytes(480, 1)) + Entry("b.ebp", SampleBytes(540, 2));
    // This size fixes the layout that the expected percentages rely on: progress is taken at the
    // offset after each entry, which is 60, 600 and 1200 bytes here.
    ASSERT_EQ(payload.size(), 1200);
    Walk(payload);
    EXPECT_EQ(Progress, (QStringList{"Loading......  5%", "Loading...... 50%", "Loading......100%"}));
    // The list is sorted by name, and the empty entry still leaves a file.
    EXPECT_EQ(Names(Folder), (QStringList{"a.ebp", "b.ebp", "empty.txt"}));
    EXPECT_TRUE(QFile::exists(Folder + "empty.txt"));
    EXPECT_EQ(ReadFile(Folder + "empty.txt").size(), 0);
    EXPECT_EQ(ReadFile(Folder + "a.ebp"), SampleBytes(480, 1));
    EXPECT_EQ(ReadFile(Folder + "b.ebp"), SampleBytes(540, 2));
}

TEST_F(PayloadWalk, LaterContentReplacesEarlierRunsAndEarlierEntries)
{
    // A longer file already exists, and the result must be exactly "second", so each write must
    // truncate the file rather than overwrite it in place.
    WriteFile(Folder + "page.ebp", QByteArray(5000, 'x'));
    Walk(Entry("page.ebp", "first, longer content") + Entry("page.ebp", "second"));
    EXPECT_EQ(ReadFile(Folder + "page.ebp"), QByteArray("second"));
}

TEST_F(PayloadWalk, NamesAreWindows1252AndOneWhateverTheirLetterCase)
{
    // COVER.ebp and cover.ebp end up as one file, which keeps the first spelling and the later
    // content; the byte 0xE9 becomes é in the file name.
    Walk(Entry("COVER.ebp", "first") + Entry("Caf\xE9.ebp", "c") + Entry("cover.ebp", "second"));
    EXPECT_EQ(Names(Folder), (QStringList{"COVER.ebp", QString::fromUtf8("Caf\u00E9.ebp")}));
    EXPECT_EQ(ReadFile(Folder + "COVER.ebp"), QByteArray("second"));
}

struct MalformedCase {
    const char* Label;
    QByteArray Tail;  // follows one good entry
};

class MalformedPayload : public PayloadWalk, public ::testing::WithParamInterface<MalformedCase> { };

TEST_P(MalformedPayload, StopsWithOneMessageAndKeepsWhatWasWritten)
{
    // One good entry comes first, so each case also checks that its file survives the damaged
    // tail.
    Walk(Entry("ok.txt", "fine") + GetParam().Tail);
    EXPECT_EQ(Names(Folder), QStringList{"ok.txt"});
    EXPECT_EQ(ReadFile(Folder + "ok.txt"), QByteArray("fine"));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("damaged")) << Messages[0].toStdString();
    // The failed walk must leave nothing in the root beside the working folder.
    EXPECT_EQ(RootNames(), QStringList{"quirn"});
}

// Each tail breaks one rule, for example a name length of 30, a size text 20 long, or a size far
// beyond the data that follows.
INSTANTIATE_TEST_SUITE_P(Entries, MalformedPayload,
    ::testing::Values(MalformedCase{"HeaderCutShort", QByteArray(30, 'h')},
        MalformedCase{"NameOver29", RawEntry(30, "abc", 1, "0", {})},
        MalformedCase{"SizeTextOver19", RawEntry(3, "abc", 20, "0", {})},
        MalformedCase{"SizeTextEmpty", RawEntry(3, "abc", 0, "", {})},
        MalformedCase{"SizeTextNotDecimal", RawEntry(3, "abc", 3, "12a", "0123456789ab")},
        MalformedCase{"SizeTextNegative", RawEntry(3, "abc", 2, "-5", {})},
        MalformedCase{"DataPastEnd", RawEntry(3, "abc", 4, "1000", "short")},
        MalformedCase{"HugeSize", RawEntry(3, "abc", 19, "9999999999999999999", "x")}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(PayloadWalk, NamesThatAreNotPlainFileNamesAreRefusedAndTheWalkGoesOn)
{
    // Every bad name is refused on its own, and the walk still goes on to write good.ebp.
    const QByteArray bad[] = {"../evil", "..", ".", "", "sub/x", "a\\b", QByteArray("nul\0x", 5), "/tmp/abs"};
    QByteArray payload;
    for (const QByteArray& name : bad)
        payload += Entry(name, "payload data");
    payload += Entry("good.ebp", "kept");
    Walk(payload);

    EXPECT_EQ(Names(Folder), QStringList{"good.ebp"});
    EXPECT_EQ(RootNames(), QStringList{"quirn"});
    // There is one progress text for every entry, refused ones included: eight bad entries plus
    // one good one.
    EXPECT_EQ(Progress.size(), static_cast<qsizetype>(std::size(bad)) + 1);
    // All refused names are gathered into a single message, with the NUL byte shown escaped as
    // \x00.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("../evil"));
    EXPECT_TRUE(Messages[0].contains("nul\\x00x"));
}

// A program file as a book carries it: some program bytes, the payload, the trailer.
class PayloadFile : public PayloadWalk {
protected:
    QString WriteProgram(const QByteArray& tail)
    {
        const QString path = FRoot.path() + "/book";
        // The length of 18 is given explicitly so that every prefix byte is written, the "\x7f"
        // included.
        WriteFile(path,
            QByteArray("\x7f"
                       "ELF program bytes",
                18)
                + tail);
        return path;
    }

    TExtractResult Extract(const QString& program)
    {
        return ExtractPayloadFile(
            program, Folder, [this](const QString& text) { Progress << text; },
            [this](const QString& text) { Messages << text; });
    }
};

TEST_F(PayloadFile, ExtractsThePayloadBehindTheProgram)
{
    const QByteArray payload = Entry("index.ebp", "i") + Entry("cover.ebp", SampleBytes(3000));
    // The trailer records the payload size, so the payload is found by counting back from the end
    // of the file.
    EXPECT_EQ(Extract(WriteProgram(payload + Trailer(payload.size()))), TExtractResult::Extracted);
    EXPECT_EQ(ReadFile(Folder + "index.ebp"), QByteArray("i"));
    EXPECT_EQ(ReadFile(Folder + "cover.ebp"), SampleBytes(3000));
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Progress.last(), "Loading......100%");
}

struct TrailerCase {
    const char* Label;
    QByteArray Tail;
    TExtractResult Result;
    const char* Message;
};

class PayloadTrailer : public PayloadFile, public ::testing::WithParamInterface<TrailerCase> { };

TEST_P(PayloadTrailer, BadTrailerShowsItsMessageAndWritesNothing)
{
    // Even when the result is Extracted, as for SizeBeyondFile, a bad trailer must give one
    // message, write no file and draw no progress.
    EXPECT_EQ(Extract(WriteProgram(GetParam().Tail)), GetParam().Result);
    EXPECT_EQ(Messages, QStringList{QString::fromLatin1(GetParam().Message)});
    EXPECT_TRUE(Names(Folder).isEmpty());
    EXPECT_TRUE(Progress.isEmpty());
}

// SizeBeyondFile claims a payload of 100000 bytes, more than the file holds; it still returns
// Extracted, but it reports the count error.
INSTANTIATE_TEST_SUITE_P(Trailers, PayloadTrailer,
    ::testing::Values(TrailerCase{"NoBook", {}, TExtractResult::FormatError, "Quirn format error!"},
        TrailerCase{"WrongMagic", Entry("a", "b") + LittleEndian32(0x13572469) + LittleEndian32(61),
            TExtractResult::FormatError, "Quirn format error!"},
        TrailerCase{"SizeBeyondFile", Entry("a", "b") + Trailer(100000), TExtractResult::Extracted,
            "read book number count error"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(PayloadFile, TooShortForATrailerIsAFormatError)
{
    const QString path = FRoot.path() + "/tiny";
    // Three bytes cannot hold a trailer, so the file is rejected before any payload is looked for.
    WriteFile(path, "abc");
    EXPECT_EQ(Extract(path), TExtractResult::FormatError);
    EXPECT_EQ(Messages, QStringList{"Quirn format error!"});
}

TEST_F(PayloadFile, EmptyPayloadDrawsNoProgress)
{
    // A trailer that records size 0 is a valid book with nothing to walk.
    EXPECT_EQ(Extract(WriteProgram(Trailer(0))), TExtractResult::Extracted);
    EXPECT_TRUE(Progress.isEmpty());
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(PayloadFile, ProgressIsDrawnOnTheScreenCanvasAtTheScreenCentre)
{
    const QByteArray payload = Entry("a.ebp", "1") + Entry("b.ebp", "2");
    TScreenCanvas screen;
    ASSERT_EQ(
        ExtractPayload(screen, WriteProgram(payload + Trailer(payload.size())), Folder), TExtractResult::Extracted);
    EXPECT_EQ(screen.LastText(), "Loading......100%");
    // The progress text is placed at the centre of the screen, and Release empties the drawn area.
    EXPECT_EQ(screen.Area().topLeft(), QPoint(screen.ScreenWidth() / 2, screen.ScreenHeight() / 2));
    screen.Release();
    EXPECT_TRUE(screen.Area().isEmpty());
}

}  // namespace
