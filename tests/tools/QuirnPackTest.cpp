/*
 * Runs the quirn-pack tool on a small book built in a temporary folder and checks its result: an
 * executable made of a reader program followed by the packed book. Round trips go through
 * ExtractPayloadFile and ExpandEntry and compare names and bytes with the author's files.
 * Parameterised suites spoil one input at a time and expect exit 2, a single refusing message and
 * no output. Other suites copy the tool into various folder layouts to check where it finds its
 * default reader.
 */
#include "shell/BookIndex.h"
#include "shell/BookPayload.h"
#include "shell/FileTools.h"
#include "tests/shell/BookFixtures.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace BookFixtures;

namespace {

// The explicit length 31 takes every byte, including the leading escape byte. Splitting the
// literal stops the hex escape from also taking the following letter, which is a hex digit.
const QByteArray ReaderBytes("\x7f"
                             "ELF a stand-in reader program\n",
    31);

struct PackRun {
    int ExitCode = -1;
    QString Errors;
};

// The program path is a parameter so DefaultReader can run a copy placed elsewhere. A timeout or
// an abnormal exit gives exit code -1.
PackRun RunPack(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromLocal8Bit(process.readAllStandardError())};
}

// A small book: three pages named by an index with mixed line ends, music,
// and one extra file.
class QuirnPack : public ::testing::Test {
public:
    // The index mixes CR LF, LF and a lone CR and ends with the Template line. The pages range
    // from empty to 3,000,000 bytes.
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        const QDir root(FTemp.path());
        for (const char* folder : {"book", "book/extra", "out", "quirn"})
            ASSERT_TRUE(root.mkpath(folder));
        Book = FTemp.path() + "/book/";
        Out = FTemp.path() + "/out/mybook";
        Reader = FTemp.path() + "/reader";
        Music = FTemp.path() + "/song.mp3";
        WriteFile(Reader, ReaderBytes);
        WriteFile(Music, SampleBytes(200000, 7));
        WriteFile(Book + "index.seb", "cover.seb\r\nchapter 1.seb\nback.seb\rTemplate=Book,Template00FFFF\r\n");
        WriteFile(Book + "cover.seb", "SetScale 800 600\r\n" + SampleBytes(5000, 1));
        WriteFile(Book + "chapter 1.seb", SampleBytes(3'000'000, 2));
        WriteFile(Book + "back.seb", {});
        WriteFile(Book + "extra/notes.txt", "stored as it is");
    }

    // The book folder comes last, after the options.
    [[nodiscard]] QStringList Arguments() const { return {"--reader", Reader, "--music", Music, "-o", Out, Book}; }

    QTemporaryDir FTemp;
    QString Book;
    QString Out;
    QString Reader;
    QString Music;
};

TEST_F(QuirnPack, BookRoundTripsThroughTheReadersExtractionByteForByte)
{
    const PackRun run = RunPack(QUIRN_PACK, Arguments());
    ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_TRUE(QFileInfo(Out).isExecutable());
    // Only mybook may remain in the out folder, and the file begins with the reader's exact bytes.
    EXPECT_EQ(Names(FTemp.path() + "/out"), QStringList{"mybook"});
    EXPECT_TRUE(ReadFile(Out).startsWith(ReaderBytes));

    const QString folder = FTemp.path() + "/quirn/";
    QStringList messages;
    // The first callback is ignored. The second collects messages, and none may arrive.
    ASSERT_EQ(ExtractPayloadFile(
                  Out, folder, [](const QString&) {}, [&](const QString& text) { messages << text; }),
        TExtractResult::Extracted);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(
        Names(folder), (QStringList{"back.ebp", "bkmp3.ebp", "chapter 1.ebp", "cover.ebp", "index.ebp", "notes.txt"}));
    EXPECT_EQ(ReadFile(folder + "notes.txt"), QByteArray("stored as it is"));

    const QString gzip = QStandardPaths::findExecutable("gzip");
    const struct {
        const char* Entry;
        QString Source;
    } members[] = {{"index", Book + "index.seb"}, {"cover", Book + "cover.seb"}, {"chapter 1", Book + "chapter 1.seb"},
        {"back", Book + "back.seb"}, {"bkmp3", Music}};
    for (const auto& member : members) {
        const QString entry = QString::fromLatin1(member.Entry);
        EXPECT_EQ(ExpandEntry(folder, entry, [](const QString&) {}), 0) << member.Entry;
        EXPECT_EQ(ReadFile(folder + entry + ".seb"), ReadFile(member.Source)) << member.Entry;
        // When gzip is on the PATH, gzip -t also checks that each .ebp is a valid gzip stream.
        // Without gzip, this part is skipped.
        if (!gzip.isEmpty()) {
            QProcess test;
            test.setStandardInputFile(folder + entry + ".ebp");
            test.start(gzip, {"-t"});
            ASSERT_TRUE(test.waitForFinished(60000));
            EXPECT_EQ(test.exitCode(), 0) << member.Entry << ": " << test.readAllStandardError().toStdString();
        }
    }
}

// Names are stored in Windows-1252 whether the author's index is UTF-8 (as
// Linux editors write it) or Windows-1252 already; the reader's extraction
// gives the names back as they were typed. Names differing only in letter
// case are one page.
TEST_F(QuirnPack, NamesAreStoredInWindows1252AndComeBackAsTyped)
{
    const QString cafe = QString::fromUtf8("Caf\u00E9");
    WriteFile(Book + cafe + ".seb", "SetScale 800 600\r\n");
    // The two indexes differ only in how the name is encoded. COVER.seb repeats cover.seb in
    // another case, so the book has a single cover entry.
    const QByteArray indexes[] = {"cover.seb\nCaf\xC3\xA9.seb\nCOVER.seb\nTemplate=Plain,00000000FFFFFF\n",
        "cover.seb\nCaf\xE9.seb\nCOVER.seb\nTemplate=Plain,00000000FFFFFF\n"};
    for (const QByteArray& index : indexes) {
        WriteFile(Book + "index.seb", index);
        // The previous pass's book is removed, so each pass packs from scratch.
        QFile::remove(Out);
        // No --music is given here, so no bkmp3.ebp entry is expected.
        const PackRun run = RunPack(QUIRN_PACK, {"--reader", Reader, "-o", Out, Book});
        ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();

        QTemporaryDir folder;
        const QString at = folder.path() + "/";
        ASSERT_EQ(ExtractPayloadFile(
                      Out, at, [](const QString&) {}, [](const QString&) {}),
            TExtractResult::Extracted);
        EXPECT_EQ(Names(at), (QStringList{cafe + ".ebp", "cover.ebp", "index.ebp", "notes.txt"}));
        ASSERT_EQ(ExpandEntry(at, cafe, [](const QString&) {}), 0);
        EXPECT_EQ(ReadFile(at + cafe + ".seb"), QByteArray("SetScale 800 600\r\n"));
        ASSERT_EQ(ExpandEntry(at, "index", [](const QString&) {}), 0);
        EXPECT_EQ(LoadIndexLines(at + "index.seb"),
            (QStringList{"cover.seb", cafe + ".seb", "COVER.seb", "Template=Plain,00000000FFFFFF"}));
        EXPECT_EQ(ReadFile(at + "index.seb"),
            QByteArray("cover.seb\nCaf\xE9.seb\nCOVER.seb\nTemplate=Plain,00000000FFFFFF\n"));
    }
}

// A script saved in UTF-8 is stored as the reader reads it: each caption in
// the code page of its font's character set, each link name in Windows-1252;
// everything else, comments included, as it was typed.
TEST_F(QuirnPack, AScriptTypedInUtf8IsStoredInTheCodePagesTheReaderReads)
{
    WriteFile(Book + "index.seb", "cover.seb\n\xC3\xA9t\xC3\xA9.seb\nback.seb\nTemplate=Plain,00000000FFFFFF\n");
    // The linked page also exists under its UTF-8 file name, so both the index line and the link
    // name resolve to a file.
    WriteFile(Book + QString::fromUtf8("\u00E9t\u00E9.seb"), "Scale 400,300\n");
    const QByteArray page
        = "Scale 400,300\r\n"
          "; \xC3\x96lfleck\r\n"
          "Object Text\r\n  X2=100\r\n  Y2=20\r\n  Name=Link,\xC3\xA9t\xC3\xA9.seb\r\n"
          "  Caption=Caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cok\xE2\x80\x9D\r\nEnd\r\n"
          "Object Text\r\n  X2=100\r\n  Y2=20\r\n  FontCharset=204\r\n  Caption=\xD0\x96\xD1\x83\xD0\xBA\r\nEnd\r\n";
    WriteFile(Book + "cover.seb", page);
    const PackRun run = RunPack(QUIRN_PACK, {"--reader", Reader, "-o", Out, Book});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();

    QTemporaryDir folder;
    const QString at = folder.path() + "/";
    ASSERT_EQ(ExtractPayloadFile(
                  Out, at, [](const QString&) {}, [](const QString&) {}),
        TExtractResult::Extracted);
    ASSERT_EQ(ExpandEntry(at, "cover", [](const QString&) {}), 0);
    // The comment line keeps its UTF-8 bytes and the line ends stay CR LF. Only the link name and
    // the two captions change.
    EXPECT_EQ(ReadFile(at + "cover.seb"),
        QByteArray("Scale 400,300\r\n"
                   "; \xC3\x96lfleck\r\n"
                   "Object Text\r\n  X2=100\r\n  Y2=20\r\n  Name=Link,\xE9t\xE9.seb\r\n"
                   "  Caption=Caf\xE9 \x96 \x93ok\x94\r\nEnd\r\n"
                   "Object Text\r\n  X2=100\r\n  Y2=20\r\n  FontCharset=204\r\n  Caption=\xC6\xF3\xEA\r\nEnd\r\n"));
    EXPECT_EQ(ReadFile(Book + "cover.seb"), page) << "the author's file is left as it was";
}

// Spoil changes the fixture's book before the run, and Says must occur somewhere in standard
// error.
struct BadBookCase {
    const char* Label;
    std::function<void(QuirnPack&)> Spoil;
    const char* Says;  // part of the message
};

class BadBook : public QuirnPack, public ::testing::WithParamInterface<BadBookCase> { };

TEST_P(BadBook, GetsOneMessageExitTwoAndNoOutput)
{
    GetParam().Spoil(*this);
    const PackRun run = RunPack(QUIRN_PACK, Arguments());
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Errors.contains(QString::fromLatin1(GetParam().Says))) << run.Errors.toStdString();
    // The checks' warnings about the pages come first; one message refuses.
    const QStringList lines = run.Errors.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size() - lines.filter(QStringLiteral(": warning: ")).size(), 1) << run.Errors.toStdString();
    // An empty out folder means no output file, partial or whole, was left.
    EXPECT_TRUE(Names(FTemp.path() + "/out").isEmpty());
}

void SetIndex(QuirnPack& pack, const QByteArray& index)
{
    WriteFile(pack.Book + "index.seb", index);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadBook,
    ::testing::Values(BadBookCase{"NoIndex", [](QuirnPack& p) { QFile::remove(p.Book + "index.seb"); }, "index.seb"},
        BadBookCase{"MissingScript", [](QuirnPack& p) { QFile::remove(p.Book + "back.seb"); }, "\"back\""},
        BadBookCase{"NameOver29",
            [](QuirnPack& p) { SetIndex(p, "abcdefghijklmnopqrstuvwxyz.seb\nTemplate=Plain,00000000FFFFFF\n"); },
            "29 bytes"},
        BadBookCase{
            "Slash", [](QuirnPack& p) { SetIndex(p, "../cover.seb\nTemplate=Plain,00000000FFFFFF\n"); }, "separator"},
        BadBookCase{"Backslash", [](QuirnPack& p) { SetIndex(p, "a\\cover.seb\nTemplate=Plain,00000000FFFFFF\n"); },
            "separator"},
        BadBookCase{"EmptyName", [](QuirnPack& p) { SetIndex(p, "cover.seb\n.seb\nTemplate=Plain,00000000FFFFFF\n"); },
            "line 2"},
        BadBookCase{"EmptyLine",
            [](QuirnPack& p) { SetIndex(p, "cover.seb\n\nback.seb\nTemplate=Plain,00000000FFFFFF\n"); },
            "line 2 is empty"},
        BadBookCase{"ReservedName", [](QuirnPack& p) { SetIndex(p, "index.seb\nTemplate=Plain,00000000FFFFFF\n"); },
            "reserved"},
        BadBookCase{"NoTemplate", [](QuirnPack& p) { SetIndex(p, "cover.seb\n"); }, "Template="},
        BadBookCase{"TemplateNotLast", [](QuirnPack& p) { SetIndex(p, "Template=Plain,00000000FFFFFF\ncover.seb\n"); },
            "last line"},
        BadBookCase{"NoPage", [](QuirnPack& p) { SetIndex(p, "Template=Plain,00000000FFFFFF\n"); }, "no page"},
        BadBookCase{"ExtraNameOver29",
            [](QuirnPack& p) { WriteFile(p.Book + "extra/a-very-long-name-for-one-file.txt", "x"); }, "29 bytes"},
        BadBookCase{"ExtraFolder", [](QuirnPack& p) { QDir(p.Book).mkpath("extra/sub"); }, "plain file"},
        BadBookCase{"ExtraTakesAnEntryName", [](QuirnPack& p) { WriteFile(p.Book + "extra/COVER.ebp", "x"); },
            "the name of the entry \"cover.ebp\""},
        BadBookCase{"NameBeyondTheCodePage",
            [](QuirnPack& p) {
                // The second index line holds a name the code page cannot encode.
                SetIndex(p, "cover.seb\n\xE6\x97\xA5\xE6\x9C\xAC.seb\nTemplate=Plain,00000000FFFFFF\n");
            },
            "line 2"},
        BadBookCase{"ExtraNameBeyondTheCodePage",
            [](QuirnPack& p) { WriteFile(p.Book + QString::fromUtf8("extra/\u65E5.txt"), "x"); }, "Windows-1252"},
        BadBookCase{"Utf8LetterTheCodePageLacks",
            [](QuirnPack& p) {
                WriteFile(p.Book + "cover.seb", "Scale 400,300\nObject Text\n  Caption=\xD0\x96\nEnd\n");
            },
            "cover.seb:3: error: the caption holds"},
        BadBookCase{"MissingMusic", [](QuirnPack& p) { QFile::remove(p.Music); }, "music"},
        BadBookCase{"MissingReader", [](QuirnPack& p) { QFile::remove(p.Reader); }, "reader"}),
    [](const auto& info) { return std::string(info.param.Label); });

// Without --reader a book is appended to the portable front "quirn-portable"
// beside quirn-pack, in ../lib/quirn/ (installed) or ../portable/ (the build
// tree); a thin book (--thin) to the "quirn" beside quirn-pack, else the one
// in the build tree's shell folder. One program is never taken for the other.
struct ReaderLayout {
    const char* Label;
    const char* PackAt;
    const char* ReaderAt;  // nullptr: no program anywhere
    // Set to add --thin to the arguments.
    bool Thin;
    // Whether the copied tool must pick the planted program, or refuse for lack of one.
    bool Found;
};

class DefaultReader : public QuirnPack, public ::testing::WithParamInterface<ReaderLayout> { };

TEST_P(DefaultReader, IsFoundBesideTheToolOrInTheShellFolder)
{
    const auto& layout = GetParam();
    const QString pack = FTemp.path() + "/" + layout.PackAt;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pack).path()));
    // The tool is copied into the layout so that the search for its reader starts from the copy.
    // The planted reader is plain text, and the output must start with its bytes.
    ASSERT_TRUE(QFile::copy(QUIRN_PACK, pack));
    if (layout.ReaderAt) {
        const QString reader = FTemp.path() + "/" + layout.ReaderAt;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(reader).path()));
        WriteFile(reader, "the default reader");
    }
    // Neither --reader nor --music is passed, so the default search decides which reader is used.
    QStringList arguments{"-o", Out, Book};
    if (layout.Thin)
        arguments.prepend("--thin");
    const PackRun run = RunPack(pack, arguments);
    if (layout.Found) {
        ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
        EXPECT_TRUE(ReadFile(Out).startsWith("the default reader"));
    } else {
        // When no reader fits, the tool refuses with exit 2, names --reader in its message and
        // writes no output.
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_TRUE(run.Errors.contains("--reader"));
        EXPECT_FALSE(QFile::exists(Out));
    }
}

// The last two layouts plant only the program of the other kind, and neither is accepted.
INSTANTIATE_TEST_SUITE_P(Layouts, DefaultReader,
    ::testing::Values(ReaderLayout{"SameFolder", "bin/quirn-pack", "bin/quirn", true, true},
        ReaderLayout{"ShellFolder", "tree/tools/quirn-pack", "tree/shell/quirn", true, true},
        ReaderLayout{"None", "lonely/quirn-pack", nullptr, true, false},
        ReaderLayout{"PortableSameFolder", "bin/quirn-pack", "bin/quirn-portable", false, true},
        ReaderLayout{"PortableInstalled", "usr/bin/quirn-pack", "usr/lib/quirn/quirn-portable", false, true},
        ReaderLayout{"PortableBuildTree", "tree/tools/quirn-pack", "tree/portable/quirn-portable", false, true},
        ReaderLayout{"PortableNotTheReader", "bin/quirn-pack", "bin/quirn", false, false},
        ReaderLayout{"ThinNotThePortableFront", "bin/quirn-pack", "bin/quirn-portable", true, false}),
    [](const auto& info) { return std::string(info.param.Label); });

}  // namespace

// The checks run first: an error refuses the book, a warning is printed and
// the book is packed.
TEST_F(QuirnPack, RefusesABookWithAnErrorAndPacksOneWithWarnings)
{
    WriteFile(Book + "cover.seb", "Scale 400,300\nObject Wobble\nEnd\n");
    PackRun run = RunPack(QUIRN_PACK, Arguments());
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Errors.contains(Book + "cover.seb:2: error: ")) << run.Errors.toStdString();
    EXPECT_TRUE(Names(FTemp.path() + "/out").isEmpty());

    WriteFile(Book + "cover.seb", "Scale 400,300\nObject Box\n  X1=10\n  PenColor=Blu\nEnd\n");
    run = RunPack(QUIRN_PACK, Arguments());
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains(Book + "cover.seb:4: warning: ")) << run.Errors.toStdString();
    EXPECT_EQ(Names(FTemp.path() + "/out"), QStringList{"mybook"});
}
