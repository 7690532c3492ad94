// Damaged books: each opens as far as it can, or ends after one clear
// message; none crashes or hangs, and none leaves its working folder behind
// or writes anything beside it.

#include "XSession.h"

#include "book/GzipMember.h"
#include "book/PayloadFormat.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One payload entry: the header records Name and a length, and the data follows. When ClaimedSize
// is set, only the header's length changes and Data is still written in full.
struct Entry {
    QByteArray Name;
    QByteArray Data;
    std::optional<std::uint64_t> ClaimedSize;  // a header that lies about the data's length
};

// Wraps the bytes in a single gzip member that carries storedName, copying between QByteArray and
// std::string in each direction.
QByteArray Compressed(const QByteArray& data, const char* storedName)
{
    const std::string member
        = GzipMember(std::string_view(data.constData(), static_cast<std::size_t>(data.size())), storedName);
    return QByteArray(member.data(), static_cast<qsizetype>(member.size()));
}

// Lays out the entries in list order, each as its header followed directly by its data. The
// header's length is ClaimedSize if set, otherwise Data.size(). An empty list gives an empty
// payload.
QByteArray PayloadOf(const QList<Entry>& entries)
{
    QByteArray payload;
    for (const Entry& e : entries) {
        const std::string header
            = EntryHeaderBytes(std::string_view(e.Name.constData(), static_cast<std::size_t>(e.Name.size())),
                e.ClaimedSize.value_or(static_cast<std::uint64_t>(e.Data.size())));
        payload += QByteArray(header.data(), static_cast<qsizetype>(header.size())) + e.Data;
    }
    return payload;
}

QByteArray Trailer(qsizetype payloadSize)
{
    // The trailer holds the payload length as a 32-bit count.
    const std::string trailer = PayloadTrailerBytes(static_cast<std::uint32_t>(payloadSize));
    return QByteArray(trailer.data(), static_cast<qsizetype>(trailer.size()));
}

QByteArray WithTrailer(const QByteArray& payload)
{
    // The trailer matches the payload's real length, so damage placed inside the payload is not
    // also a trailer mismatch.
    return payload + Trailer(payload.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives empty data rather than stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three spreads, paged in this order, then the template line.
const QByteArray IndexText = "cover.seb\r\ninner.seb\r\nback.seb\r\nTemplate=Classic,00000000FFFFFF\r\n";

// Entries are named .ebp and their gzip members store .seb names. Passing innerScript damages only
// the inner spread, so the cover and back still read.
QList<Entry> ThreeSpreadBook(const QByteArray& innerScript = Spread("Lime", 0, 800))
{
    return {{"index.ebp", Compressed(IndexText, "index.seb"), {}},
        {"cover.ebp", Compressed(Spread("Blue", 450, 750), "cover.seb"), {}},
        {"inner.ebp", Compressed(innerScript, "inner.seb"), {}},
        {"back.ebp", Compressed(Spread("Red", 50, 350), "back.seb"), {}}};
}

// Returns a reference into the list so the caller can damage that entry in place. A name not in
// the list throws logic_error.
Entry& Named(QList<Entry>& entries, const QByteArray& name)
{
    for (Entry& e : entries)
        if (e.Name == name)
            return e;
    throw std::logic_error("no entry " + name.toStdString());
}

// A spread whose picture's hex text stops halfway through a real JPEG.
QByteArray CutPictureScript()
{
    const QByteArray jpeg
        = ReadFile(QStringLiteral(QUIRN_SOURCE_DIR "/tests/testdata/jpeg/jpeg-decoder-mozilla-jpg-size-33x33.jpg"));
    // Keeps as many hex characters as the JPEG has bytes, which is half of its hex text.
    const QByteArray hex = jpeg.toHex().toUpper();
    // Skips a prefix as long as the Scale line written above, so the appended lime spread does not
    // add a second Scale line when it opens with that same line.
    return "Scale 800,600\r\nObject Picture\r\n  X1=100\r\n  Y1=100\r\n  X2=300\r\n  Y2=300\r\n  Type=JPEG\r\n  "
           "Graphic="
        + hex.left(hex.size() / 2) + "\r\nEnd\r\n"
        + Spread("Lime", 500, 700).mid(QByteArray("Scale 800,600\r\n").size());
}

QByteArray RandomBytes(int count, quint32 seed)
{
    // A fixed seed gives the same bytes on every run. bounded(256) yields 0 to 255.
    QRandomGenerator random(seed);
    QByteArray bytes(count, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random.bounded(256));
    return bytes;
}

// The payload (with its trailer, or whatever stands in for it) of each damaged book.
QByteArray PayloadCutInsideAnEntry()
{
    const QList<Entry> entries = ThreeSpreadBook();
    const QByteArray whole = PayloadOf(entries);
    // Halfway through the data of "inner.ebp", the third entry.
    const qsizetype innerStart = PayloadOf(entries.mid(0, 2)).size();
    // The cut keeps the inner header plus half its data. The trailer is built for the shortened
    // payload, so only the inner entry overruns.
    return WithTrailer(whole.left(innerStart + EntryHeaderSize + entries[2].Data.size() / 2));
}

QByteArray TrailerCut()
{
    const QByteArray whole = WithTrailer(PayloadOf(ThreeSpreadBook()));
    // Drops the trailer's last three bytes and leaves the payload whole. The table expects this
    // book not to open.
    return whole.left(whole.size() - 3);
}

QByteArray GzipMemberCut()
{
    QList<Entry> entries = ThreeSpreadBook();
    Entry& inner = Named(entries, "inner.ebp");
    // The header is built from the shortened data, so the payload's framing stays consistent. Only
    // decompression meets the cut.
    inner.Data = inner.Data.left(inner.Data.size() / 2);
    return WithTrailer(PayloadOf(entries));
}

QByteArray BitFlippedInDeflateData()
{
    QList<Entry> entries = ThreeSpreadBook();
    Entry& inner = Named(entries, "inner.ebp");
    // Past the header and its stored name, before the checksum.
    const qsizetype dataStart = GzipFixedHeaderSize + qsizetype(sizeof "inner.seb");
    // Midway between the start of the deflate data and the gzip trailer.
    const qsizetype at = dataStart + (inner.Data.size() - dataStart - GzipTrailerSize) / 2;
    // XOR with 0x10 flips exactly one bit.
    inner.Data[at] = static_cast<char>(inner.Data[at] ^ 0x10);
    return WithTrailer(PayloadOf(entries));
}

QByteArray ScriptOfRandomBytes()
{
    return WithTrailer(PayloadOf(ThreeSpreadBook(RandomBytes(4096, 20261213))));
}

QByteArray PictureHexCut()
{
    return WithTrailer(PayloadOf(ThreeSpreadBook(CutPictureScript())));
}

QByteArray TenThousandLineIndex()
{
    QByteArray index;
    for (int i = 0; i < 10000; ++i)
        index += "s" + QByteArray::number(i) + ".seb\r\n";
    index += "Template=Classic,00000000FFFFFF\r\n";
    // Only the covers and their neighbours are in the book.
    QList<Entry> entries{{"index.ebp", Compressed(index, "index.seb"), {}}};
    // The first two and last two of the 10,000 names get entries. Every other line names a spread
    // the book lacks.
    for (const int i : {0, 1, 9998, 9999}) {
        const QByteArray name = "s" + QByteArray::number(i);
        entries.append({name + ".ebp", Compressed(Spread("Blue", 450, 750), (name + ".seb").constData()), {}});
    }
    return WithTrailer(PayloadOf(entries));
}

QByteArray EntryClaimingOneGigabyte()
{
    QList<Entry> entries = ThreeSpreadBook();
    // Appended last, so the three real spreads stay readable. Its header claims 1,000,000,000
    // bytes but only ten follow.
    entries.append({"huge.ebp", "ten bytes.", 1'000'000'000});
    return WithTrailer(PayloadOf(entries));
}

QByteArray CoverOfThirtyThousandPixels()
{
    QList<Entry> entries = ThreeSpreadBook();
    // The cover declares a 30000 x 30000 scale. The table expects the book to end with one message
    // instead.
    Named(entries, "cover.ebp").Data = Compressed("Scale 30000,30000\r\n", "cover.seb");
    return WithTrailer(PayloadOf(entries));
}

// Bytes builds what is appended to the reader program. Opens says whether the book window should
// appear. Message is looked for as a substring of the standard error.
struct DamageCase {
    const char* Name;
    QByteArray (*Bytes)();
    bool Opens;
    const char* Message;  // what the one message, or the first, says; empty: none needed
};

const DamageCase DamageCases[] = {
    {"payload cut inside an entry", PayloadCutInsideAnEntry, true, "(\"inner.ebp\") runs past the end of the book"},
    {"trailer cut", TrailerCut, false, "Quirn format error!"},
    {"gzip member cut", GzipMemberCut, true,
        "The book entry \"inner.ebp\" is damaged: its compressed data is cut short"},
    {"bit flipped in deflate data", BitFlippedInDeflateData, true, "The book entry \"inner.ebp\" is damaged"},
    {"script of random bytes", ScriptOfRandomBytes, true, ""},
    {"picture hex cut", PictureHexCut, true, ""},
    {"10,000-line index", TenThousandLineIndex, true, ""},
    {"entry claiming 1 GB", EntryClaimingOneGigabyte, true, "(\"huge.ebp\") runs past the end of the book"},
    {"cover of 30,000 pixels", CoverOfThirtyThousandPixels, false, "The book's spreads are 30000 x 30000 pixels"},
};

class DamagedBook : public testing::TestWithParam<DamageCase> { };

// Acknowledges every message box that shows within `milliseconds`; answers how many.
int AcknowledgeMessages(XSession& session, int milliseconds)
{
    int count = 0;
    // Loops until no box shows within the time given. After Return, it waits for the box to hide
    // so the next wait does not count the same box twice.
    while (const auto box = session.WaitForWindow(MessageBoxWindow, milliseconds)) {
        session.Key(*box, QStringLiteral("Return"));
        WaitUntil([&] { return !session.WindowVisible(MessageBoxWindow); }, WindowTimeoutMs);
        ++count;
    }
    return count;
}

TEST_P(DamagedBook, OpensAsFarAsItCanOrEndsWithAClearMessage)
{
    const DamageCase& c = GetParam();
    XSession session;
    const QString book = session.TempDir() + QStringLiteral("/damaged");
    {
        QFile file(book);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The book is the reader's program file with the damaged payload appended, then made
        // executable.
        file.write(ReadFile(QStringLiteral(QUIRN_READER)) + c.Bytes());
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    // The listing leaves out stderr.txt, which the test itself writes.
    const auto entries = [&] {
        QStringList names = QDir(session.TempDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        names.removeAll(QStringLiteral("stderr.txt"));
        return names;
    };
    const QStringList before = entries();
    // Its messages also go to the standard error, kept here in a file.
    const QString errors = session.TempDir() + QStringLiteral("/stderr.txt");
    // The shell runs the book as $0 and sends its standard error to $1.
    const auto reader = session.StartProgram(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" 2>\"$1\""), book, errors});
    // Checking the state first avoids waiting on a process that has already ended.
    const auto ended = [&](int ms) { return reader->state() == QProcess::NotRunning || reader->waitForFinished(ms); };

    // A message about the first spread comes before the window or instead of
    // it; one about a neighbour spread follows the window.
    bool opened = false;
    int messages = 0;
    WaitUntil(
        [&] {
            messages += AcknowledgeMessages(session, 300);
            // Opened only when the book window shows with no message box over it.
            opened = session.WindowVisible(BookWindow) && !session.WindowVisible(MessageBoxWindow);
            // Stops on either outcome. The process ending covers books that give up before showing
            // a window.
            return opened || ended(10);
        },
        WindowTimeoutMs * 2);
    EXPECT_EQ(opened, c.Opens) << c.Name;

    if (opened) {
        // Through every spread and back, telling each failure as it comes.
        const auto window = session.WaitForWindow(BookWindow, WindowTimeoutMs);
        ASSERT_TRUE(window);
        // Three turns forward, then three back, visiting each spread. Each turn allows 1500 ms for
        // a message.
        for (const char* key : {"Left", "Left", "Left", "Right", "Right", "Right"}) {
            session.Key(*window, QString::fromLatin1(key));
            messages += AcknowledgeMessages(session, 1500);
        }
        session.Key(*window, QStringLiteral("Escape"));
    }
    // Boxes that show while closing are still acknowledged, so they cannot keep the reader
    // running.
    ASSERT_TRUE(WaitUntil(
        [&] {
            messages += AcknowledgeMessages(session, 200);
            return ended(200);
        },
        ExitTimeoutMs * 3))
        << c.Name << ": still running";
    EXPECT_EQ(reader->exitStatus(), QProcess::NormalExit) << c.Name << ": crashed";
    // 0 after opening, 1 when the book gave up.
    EXPECT_EQ(reader->exitCode(), opened ? 0 : 1) << c.Name;

    QFile errorFile(errors);
    const QString told = errorFile.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(errorFile.readAll()) : QString();
    // An empty Message means the text is not checked.
    if (*c.Message) {
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.Message))) << c.Name << " told:\n" << told.toStdString();
    }
    if (!opened) {
        // A book that does not open must show exactly one message box.
        EXPECT_EQ(messages, 1) << c.Name << " told:\n" << told.toStdString();
    }
    // Nothing left behind, nothing written beside the book or its folder.
    EXPECT_TRUE(session.WorkingFolders().isEmpty()) << c.Name;
    // Listing before and after must match: nothing is created beside the book.
    EXPECT_EQ(entries(), before) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Books, DamagedBook, testing::ValuesIn(DamageCases), [](const testing::TestParamInfo<DamageCase>& info) {
        // Non-alphanumerics are removed from the case name, so "10,000-line index" becomes
        // "10000lineindex".
        QString name = QString::fromLatin1(info.param.Name);
        name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
        return name.toStdString();
    });

}  // namespace
