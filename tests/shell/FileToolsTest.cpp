/*
 * Tests how a book entry, a file named with the ".ebp" extension that holds one gzip member, is
 * expanded into the file named in its header. The tests also cover the copy worker and the
 * file-time helpers. The EntryExpansion fixture makes a "quirn" folder inside a temporary root,
 * and every expansion test works in that folder. Expand collects each message passed to the
 * callback, then the tests check the returned code, the folder listing, file contents and
 * messages. The parametrised suites run sample gzip files, unsafe stored names, chunk sizes and
 * copy cases through the fixture. TGUnZipThread and TCopyThread are driven directly so their
 * progress rounds, cancellation and error codes can be observed.
 */
#include "shell/FileTools.h"

#include "platform/files/FileServices.h"
#include "tests/shell/BookFixtures.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

using namespace BookFixtures;

namespace {

QString TestData(const char* name)
{
    // Joins the gzip sample folder under QUIRN_TESTDATA with the Latin-1 file name.
    return QStringLiteral(QUIRN_TESTDATA "/gzip/") + QString::fromLatin1(name);
}

class EntryExpansion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        // Working one level below the root lets RootNames show whether anything was written
        // outside the entry's folder.
        ASSERT_TRUE(QDir(FRoot.path()).mkdir(QStringLiteral("quirn")));
        // The trailing slash lets tests append file names directly.
        Folder = FRoot.path() + QStringLiteral("/quirn/");
    }

    std::int32_t Expand(const QString& name)
    {
        // This overload reports failure through the returned code and the callback, whereas the
        // two-argument call throws std::runtime_error (see DamagedEntriesAreRefusedByName).
        return ExpandEntry(Folder, name, [this](const QString& text) { Messages << text; });
    }

    [[nodiscard]] QStringList RootNames() const { return Names(FRoot.path()); }

    QTemporaryDir FRoot;
    QString Folder;
    QStringList Messages;
};

struct GzipFileCase {
    const char* File;
    const char* Target;  // nullptr: nothing is written
    QByteArray Expected;  // the target's content
    // Zero means success.
    std::int32_t ErrorCode;
};

class GzipFiles : public EntryExpansion, public ::testing::WithParamInterface<GzipFileCase> { };

TEST_P(GzipFiles, ExpandToTheStoredNameWithTheExpectedResult)
{
    const auto& c = GetParam();
    // Each sample is stored as "entry.ebp", so Expand("entry") finds it by adding the ".ebp"
    // extension.
    ASSERT_TRUE(QFile::copy(TestData(c.File), Folder + "entry.ebp"));
    EXPECT_EQ(Expand("entry"), c.ErrorCode);
    if (c.Target) {
        QStringList expected{"entry.ebp", c.Target};
        // Sorted so the comparison does not depend on the order of the two names.
        expected.sort();
        EXPECT_EQ(Names(Folder), expected);
        EXPECT_EQ(ReadFile(Folder + c.Target), c.Expected);
    } else {
        EXPECT_EQ(Names(Folder), QStringList{"entry.ebp"});
    }
    // Even the failing cases here return their code without calling the message callback.
    EXPECT_TRUE(Messages.isEmpty());
}

const QByteArray Hello("hello world\n");

INSTANTIATE_TEST_SUITE_P(TestData, GzipFiles,
    ::testing::Values(GzipFileCase{"go-hello.gz", "hello.txt", Hello, 0},
        GzipFileCase{"go-shesells.gz", "shesells.txt", "she sells seashells by the seashore\n", 0},
        // FEXTRA, FNAME, FCOMMENT and FHCRC, and an empty stored block.
        GzipFileCase{"go-all-header-fields.gz", "f1l3n4m3.tXt", {}, 0},
        GzipFileCase{"go-empty-fname.gz", "empty.txt", {}, 0},
        // Without FNAME the source's name loses its extension.
        GzipFileCase{"go-empty-noname.gz", "entry", {}, 0},
        GzipFileCase{"go-fextra-foobar.gz", "entry", "hello, world", 0},
        // Only the first member counts; what follows its trailer is ignored.
        GzipFileCase{"go-hello-x2.gz", "hello.txt", Hello, 0},
        GzipFileCase{"go-hello-trailing-garbage.gz", "hello.txt", Hello, 0},
        GzipFileCase{"go-hello-truncated-next-header.gz", "hello.txt", Hello, 0},
        // A bad trailer leaves the complete target.
        GzipFileCase{"go-hello-bad-crc.gz", "hello.txt", Hello, 0x3009},
        GzipFileCase{"go-hello-bad-isize.gz", "hello.txt", Hello, 0x3009},
        // Cut short or corrupt data. The last 8 bytes are always taken as the
        // trailer, so these short files leave too little deflate data to expand.
        GzipFileCase{"go-truncated-in-stored-block.gz", "entry", {}, 0x3004},
        GzipFileCase{"go-truncated-in-fixed-block.gz", "entry", {}, 0x3004},
        GzipFileCase{"pako-gzip-headers.gz", "test name", {}, 0x3004},
        GzipFileCase{"zlib-rs-magic-only.gz", nullptr, {}, 0x3004},
        GzipFileCase{"wuffs-romeo.txt", nullptr, {}, 0x3008}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in test names, so "go-hello.gz", for
        // example, becomes "go_hello_gz".
        std::string name = info.param.File;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(EntryExpansion, ShakespeareFromTheGzipToolMatchesItsOriginal)
{
    for (const char* name : {"romeo.txt", "midsummer.txt"}) {
        const QString original = TestData((std::string("wuffs-") + name).c_str());
        // The expanded file takes the stored name, such as "romeo.txt", and is compared with the
        // uncompressed original of the same name.
        ASSERT_TRUE(QFile::copy(original + ".gz", Folder + "play.ebp"));
        EXPECT_EQ(Expand("play"), 0);
        EXPECT_EQ(ReadFile(Folder + name), ReadFile(original)) << name;
        // QFile::copy does not overwrite, so the copied entry is removed before the next play is
        // copied in.
        QFile::remove(Folder + "play.ebp");
    }
}

TEST_F(EntryExpansion, EveryDeflateBlockTypeGivesTheSameText)
{
    // Each variant file must expand to the same 5929 bytes with the same MD5.
    for (const char* variant : {"0", "9", "fixed-9", "huffman-9", "rle-9"}) {
        const QString file = TestData((std::string("zlib-rs-wasm-zlib-md.gzip-") + variant + ".gz").c_str());
        ASSERT_TRUE(QFile::copy(file, Folder + "md.ebp"));
        EXPECT_EQ(Expand("md"), 0) << variant;
        // These members carry no stored name, so the target is the source name without its
        // extension.
        const QByteArray text = ReadFile(Folder + "md");
        EXPECT_EQ(text.size(), 5929) << variant;
        EXPECT_EQ(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex(),
            QByteArray("ebd1d98efcd179acac78a2e10847213d"))
            << variant;
        QFile::remove(Folder + "md.ebp");
        // Both files are removed so the next copy and expansion start from an empty folder.
        QFile::remove(Folder + "md");
    }
}

TEST_F(EntryExpansion, AllOptionalHeaderFieldsAndAWrongHeaderCrcAreSkipped)
{
    const QByteArray script = SampleBytes(70000);
    WriteFile(Folder + "page.ebp",
        GzipMember(
            script, {.Name = "page.seb", .Extra = QByteArray(300, 'e'), .Comment = "made by hand", .HeaderCrc = true}));
    EXPECT_EQ(Expand("page"), 0);
    EXPECT_EQ(ReadFile(Folder + "page.seb"), script);
}

// Books are made where file names ignore letter case, and their names are
// Windows-1252: the entry, the stored name and a file already there are one
// name however each is written.
TEST_F(EntryExpansion, NamesMatchWithoutRegardToCaseAndAreWindows1252)
{
    // The entry is spelled "COVER", the lookup "Cover" and the stored name "cover"; the expansion
    // overwrites the existing "Cover.seb" and keeps that spelling.
    WriteFile(Folder + "COVER.ebp", GzipMember("new", {.Name = "cover.seb"}));
    WriteFile(Folder + "Cover.seb", "old");
    EXPECT_EQ(Expand("Cover"), 0);
    EXPECT_EQ(ReadFile(Folder + "Cover.seb"), QByteArray("new"));

    // The source name is UTF-8 on disk, while the stored name holds the single Windows-1252 byte
    // for É; the new file appears as "CAFÉ.seb".
    WriteFile(Folder + "caf\xC3\xA9.ebp", GzipMember("caf\xC3\xA9", {.Name = "CAF\xC9.seb"}));
    EXPECT_EQ(Expand(QString::fromUtf8("Caf\u00E9")), 0);
    EXPECT_EQ(Names(Folder),
        (QStringList{
            QString::fromUtf8("CAF\u00C9.seb"), "COVER.ebp", "Cover.seb", QString::fromUtf8("caf\u00E9.ebp")}));
}

// A damaged entry is refused with its name and what is wrong with it, rather
// than leaving half a page behind for the reader; a missing one is no error.
TEST_F(EntryExpansion, DamagedEntriesAreRefusedByName)
{
    // Each sample is paired with the clause its error message must contain.
    const struct {
        const char* File;
        const char* Told;
    } cases[] = {
        {"go-hello-bad-crc.gz", "its data does not match its checksum"},
        {"go-truncated-in-fixed-block.gz", "its compressed data is cut short or broken"},
        {"wuffs-romeo.txt", "it is not compressed data"},
    };
    for (const auto& c : cases) {
        // Clears the previous case's copy so QFile::copy can succeed.
        QFile::remove(Folder + "entry.ebp");
        ASSERT_TRUE(QFile::copy(TestData(c.File), Folder + "entry.ebp"));
        try {
            ExpandEntry(Folder, QStringLiteral("entry"));
            ADD_FAILURE() << c.File << " was not refused";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("The book entry \"entry.ebp\" is damaged: ") + c.Told + ".");
        }
    }
    // A missing entry neither throws nor writes anything.
    EXPECT_NO_THROW(ExpandEntry(Folder, QStringLiteral("absent")));
}

// A gzip member of `size` zero bytes, compressed as it streams.
QByteArray ZerosMember(qint64 size, const char* storedName)
{
    z_stream stream{};
    // Negative window bits make raw deflate with no zlib wrapper, so the gzip header and trailer
    // can be added by hand below.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray body;
    QByteArray out(1 << 16, '\0');
    uLong crc = crc32(0, nullptr, 0);
    // The loop runs while left >= 0 and ends by the break, so a size of 0 still makes one pass
    // with Z_FINISH. A size of 40 MiB makes 40 passes of 1 MiB, and only the last one finishes the
    // stream.
    for (qint64 left = size; left >= 0;) {
        // A chunk is at most 1 MiB, so it fits the uInt that zlib takes.
        const auto chunk = static_cast<uInt>(std::min<qint64>(left, zeros.size()));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.constData()), chunk);
        left -= chunk;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = chunk;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            result = deflate(&stream, flush);
            body += out.left(out.size() - static_cast<qsizetype>(stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&stream);
    const QByteArray header
        = GzipMember({}, GzipFields{.Name = QByteArray(storedName)}).left(10 + qstrlen(storedName) + 1);
    return header + body + LittleEndian32(static_cast<std::uint32_t>(crc))
        + LittleEndian32(static_cast<std::uint32_t>(size));
}

// Runs of zeros compress a thousandfold: zlib still holds output when the
// last input byte is read, as a plain-coloured picture's hex text can make it.
TEST_F(EntryExpansion, OutputHeldPastTheLastInputByteIsExpanded)
{
    // 40 MiB of zeros, which is 40 << 20 bytes.
    const qint64 size = qint64{40} << 20;
    WriteFile(Folder + "entry.ebp", ZerosMember(size, "zeros.seb"));
    EXPECT_EQ(Expand("entry"), 0);
    EXPECT_EQ(QFileInfo(Folder + "zeros.seb").size(), size);
}

TEST_F(EntryExpansion, AnEntryExpandingBeyondTheLimitIsRefusedAndLeavesNothing)
{
    // One byte over the limit is enough; the error message gives the limit as 256 MiB.
    WriteFile(Folder + "entry.ebp", ZerosMember(MaxExpandedEntrySize + 1, "bomb.seb"));
    try {
        ExpandEntry(Folder, QStringLiteral("entry"));
        ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "The book entry \"entry.ebp\" is damaged: it expands beyond 256 MiB.");
    }
    // No partial "bomb.seb" is left behind.
    EXPECT_EQ(Names(Folder), QStringList{"entry.ebp"});
}

TEST_F(EntryExpansion, MissingEntryWritesNothing)
{
    EXPECT_EQ(Expand("absent"), 0);
    EXPECT_TRUE(Names(Folder).isEmpty());
}

TEST_F(EntryExpansion, ReadOnlyTargetIsOverwrittenAndTakesTheSourceTimeAndAttributes)
{
    WriteFile(Folder + "page.seb", QByteArray(10000, 'o'));
    ASSERT_TRUE(SetReadOnly(Folder + "page.seb", true));
    WriteFile(Folder + "page.ebp", GzipMember("new script", {.Name = "page.seb"}));
    ASSERT_EQ(::chmod(QFile::encodeName(Folder + "page.ebp").constData(), 0640), 0);
    // The low digits are non-zero, so the exact equality below shows the whole value is carried to
    // the target.
    const std::int64_t sourceTime = 1'500'000'000'123'456'789;
    ASSERT_EQ(SetFileWriteTime(Folder + "page.ebp", sourceTime), 0);

    EXPECT_EQ(Expand("page"), 0);
    EXPECT_EQ(ReadFile(Folder + "page.seb"), QByteArray("new script"));
    // The target takes the source's 0640 mode, replacing its own read-only state.
    EXPECT_EQ(FileAttributes(Folder + "page.seb"), 0640u);
    EXPECT_EQ(GetFileWriteTime(Folder + "page.seb"), sourceTime);
}

class UnsafeStoredName : public EntryExpansion, public ::testing::WithParamInterface<const char*> { };

TEST_P(UnsafeStoredName, IsRefusedWithOneMessageAndNothingWritten)
{
    WriteFile(Folder + "page.ebp", GzipMember("evil", {.Name = QByteArray(GetParam())}));
    // Each name is refused with 0x300A; nothing is created in the folder or in the root above it,
    // and a single message names the source.
    EXPECT_EQ(Expand("page"), 0x300A);
    EXPECT_EQ(Names(Folder), QStringList{"page.ebp"});
    EXPECT_EQ(RootNames(), QStringList{"quirn"});
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("page.ebp"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnsafeStoredName, ::testing::Values("../evil.seb", "..", ".", "sub/page.seb", "a\\b.seb", "/tmp/abs.seb"));

TEST_F(EntryExpansion, StoredNameOfTheSourceItselfLeavesTheSourceIntact)
{
    const QByteArray member = GzipMember("content", {.Name = "page.ebp"});
    WriteFile(Folder + "page.ebp", member);
    // 0x3001 is returned and the source keeps its bytes unchanged.
    EXPECT_EQ(Expand("page"), 0x3001);
    EXPECT_EQ(ReadFile(Folder + "page.ebp"), member);
}

// Expansion rounds: each fills the whole buffer until one comes out short.
struct ChunkCase {
    qsizetype Size;
    // The byte counts that OnProgress is expected to report, in order.
    std::vector<std::int32_t> Chunks;
};

class ExpansionChunks : public EntryExpansion, public ::testing::WithParamInterface<ChunkCase> { };

TEST_P(ExpansionChunks, StopAfterTheFirstShortChunk)
{
    const QByteArray data = SampleBytes(GetParam().Size);
    WriteFile(Folder + "e.ebp", GzipMember(data, {.Name = "e.seb"}));
    std::vector<std::int32_t> chunks;
    // With a 4096-byte buffer, each OnProgress call reports one round's byte count.
    TGUnZipThread worker(Folder + "e.ebp", Folder, true, 4096, TThreadPriority::Normal);
    worker.OnProgress = [&](TCopyThread&, std::int32_t count) { chunks.push_back(count); };
    worker.Start();
    worker.WaitUntilTerminated();
    worker.WaitFor();
    EXPECT_EQ(worker.ErrorCode, 0);
    EXPECT_EQ(chunks, GetParam().Chunks);
    EXPECT_EQ(ReadFile(Folder + "e.seb"), data);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExpansionChunks,
    ::testing::Values(
        ChunkCase{0, {0}}, ChunkCase{3 * 4096, {4096, 4096, 4096, 0}}, ChunkCase{2 * 4096 + 1, {4096, 4096, 1}}));

TEST_F(EntryExpansion, CancelStopsAfterTheCurrentChunk)
{
    WriteFile(Folder + "e.ebp", GzipMember(SampleBytes(5 * 4096), {.Name = "e.seb"}));
    TGUnZipThread worker(Folder + "e.ebp", Folder, true, 4096, TThreadPriority::Normal);
    // Cancel is set before Start, yet one full round is still written. The worker ends with
    // 0x3014, a Total of 4096 and a target holding the first 4096 bytes.
    worker.SetCancel(true);
    worker.Start();
    worker.WaitUntilTerminated();
    worker.WaitFor();
    EXPECT_EQ(worker.ErrorCode, 0x3014);
    EXPECT_EQ(worker.Total(), 4096);
    EXPECT_EQ(ReadFile(Folder + "e.seb"), SampleBytes(5 * 4096).left(4096));
}

struct CopyCase {
    const char* Label;
    bool SourceExists;
    bool DestNamed;
    std::int32_t ErrorCode;
};

class CopyWorker : public EntryExpansion, public ::testing::WithParamInterface<CopyCase> { };

TEST_P(CopyWorker, CopiesBytesTimeAndAttributesOrReportsTheMissingSource)
{
    const auto& c = GetParam();
    const QByteArray data = SampleBytes(3 * 4096 + 17);
    const std::int64_t sourceTime = 1'400'000'000'000'000'001;
    if (c.SourceExists) {
        WriteFile(Folder + "from", data);
        ASSERT_EQ(SetFileWriteTime(Folder + "from", sourceTime), 0);
        ASSERT_TRUE(SetReadOnly(Folder + "from", true));
    }
    WriteFile(Folder + "to", "old");
    ASSERT_TRUE(SetReadOnly(Folder + "to", true));
    {
        TCopyThread worker(
            Folder + "from", c.DestNamed ? Folder + "to" : QString(), false, 4096, TThreadPriority::Normal);
        worker.WaitUntilTerminated();
        worker.WaitFor();
        EXPECT_EQ(worker.ErrorCode, c.ErrorCode);
    }
    // On success the bytes, write time and read-only state carry over to "to", which was itself
    // read-only. On failure "to" keeps its old content.
    if (c.ErrorCode == 0) {
        EXPECT_EQ(ReadFile(Folder + "to"), data);
        EXPECT_EQ(GetFileWriteTime(Folder + "to"), sourceTime);
        EXPECT_TRUE(IsReadOnly(Folder + "to"));
    } else {
        EXPECT_EQ(ReadFile(Folder + "to"), QByteArray("old"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyWorker,
    ::testing::Values(CopyCase{"Copies", true, true, 0}, CopyCase{"MissingSource", false, true, 0x1002},
        CopyCase{"NoDestination", true, false, 0x1002}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(FileUtilities, ExistenceAndWriteTimesOfFilesFoldersAndMissingPaths)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/f";
    WriteFile(file, "x");
    EXPECT_TRUE(FileOrFolderExists(file));
    EXPECT_TRUE(FileOrFolderExists(dir.path()));
    EXPECT_FALSE(FileOrFolderExists(dir.path() + "/none"));
    // A folder and a missing path both read as write time 0, while setting the time of a missing
    // path returns ENOENT.
    EXPECT_EQ(GetFileWriteTime(dir.path()), 0);
    EXPECT_EQ(GetFileWriteTime(dir.path() + "/none"), 0);
    EXPECT_EQ(SetFileWriteTime(dir.path() + "/none", 1), ENOENT);
}

}  // namespace
