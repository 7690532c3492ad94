/*
 * Checks that the start-up's reading of a book index and the packer's reading of the same bytes
 * agree. SplitFirst is tested alone on comma-separated text. Each index case is written to a
 * temporary file, then read in a fixed order: LoadIndexLines splits it into lines,
 * TakeTemplateLine removes the template line, and CutPageLineEndings cuts the rest to page names.
 * Any of these steps may throw a runtime_error for a malformed index. The last table runs the same
 * bytes through PageNamesOfIndex and requires the same verdict and names, except where the packer
 * alone refuses.
 */
#include "shell/BookIndex.h"

#include "book/BookContents.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

// One SplitFirst case: the input text, the part expected before the first comma, and what should
// remain after it.
struct SplitCase {
    const char* s;
    const char* part;
    const char* rest;
};

class SplitFirstTable : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitFirstTable, TakesTextBeforeFirstDelimiterAndDropsTheDelimiter)
{
    const auto c = GetParam();
    QString s = QString::fromLatin1(c.s);
    // Part starts non-empty, so the cases that expect an empty part show that SplitFirst assigns
    // it rather than leaving the old value.
    QString part = QStringLiteral("stale");
    SplitFirst(s, u',', part);
    EXPECT_EQ(part, QString::fromLatin1(c.part));
    EXPECT_EQ(s, QString::fromLatin1(c.rest));
}

// For example "a,b,c" gives part "a" and rest "b,c"; text with no comma goes wholly into part and
// leaves the rest empty.
INSTANTIATE_TEST_SUITE_P(Cases, SplitFirstTable,
    ::testing::Values(SplitCase{"", "", ""},
        SplitCase{"Template=Classic,00000000FFFFFF", "Template=Classic", "00000000FFFFFF"},
        SplitCase{"a,b,c", "a", "b,c"}, SplitCase{",lead", "", "lead"}, SplitCase{"trail,", "trail", ""},
        SplitCase{"Template=NoComma", "Template=NoComma", ""}));

// The index as the start-up reads it: lines, template taken out, page lines cut.
struct IndexCase {
    const char* name;
    QByteArray bytes;
    QStringList pages;  // expected names, when the index is well formed
    const char* templ;  // expected template line
    const char* error;  // expected part of the message, when it is not
};

class BookIndexTable : public ::testing::TestWithParam<IndexCase> { };

TEST_P(BookIndexTable, ReadsPagesAndTemplateOrRejectsTheIndex)
{
    const auto& c = GetParam();
    // Each case gets its own folder, so no index file carries over between cases.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("index.seb");
    QFile f(path);
    // The file is opened without text mode, so the bytes, including every "\r" and "\r\n", reach
    // LoadIndexLines exactly as the case gives them.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();

    QStringList lines = LoadIndexLines(path);
    // All three steps share one try, so a throw from any of them counts as a rejection; a case
    // that is accepted must have a null error.
    try {
        const QString templateLine = TakeTemplateLine(lines);
        CutPageLineEndings(lines);
        ASSERT_EQ(c.error, nullptr) << "accepted a malformed index";
        EXPECT_EQ(lines, c.pages);
        EXPECT_EQ(templateLine, QString::fromLatin1(c.templ));
    } catch (const std::runtime_error& e) {
        ASSERT_NE(c.error, nullptr) << e.what();
        // The message only has to contain the expected fragment; for example both the slash case
        // and the backslash case match "path separator".
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
}

// The template line is expected back whole, including the text after its comma.
const char* const Tpl = "Template=Classic,00000000FFFFFF";

// Each case is named by its name field, so a failure names the index it came from.
INSTANTIATE_TEST_SUITE_P(Indexes, BookIndexTable,
    ::testing::Values(
        IndexCase{"ThreePagesCrLf", "cover.seb\r\ninner.seb\r\nback.seb\r\nTemplate=Classic,00000000FFFFFF\r\n",
            {"cover", "inner", "back"}, Tpl, nullptr},
        IndexCase{"LfOnlyNoFinalBreak", "cover.seb\nback.seb\nTemplate=Classic,00000000FFFFFF", {"cover", "back"}, Tpl,
            nullptr},
        IndexCase{"CrOnly", "cover.seb\rback.seb\rTemplate=Classic,00000000FFFFFF\r", {"cover", "back"}, Tpl, nullptr},
        IndexCase{"MixedEndsAndTrailingBlankLines", "a.seb\r\nb.seb\rc.seb\nTemplate=x,y\n\n\r\n", {"a", "b", "c"},
            "Template=x,y", nullptr},
        // Any 4 characters are dropped, and a shorter line leaves an empty name.
        IndexCase{"ShortLinesAndOddSuffix", "abcdWXYZ\nab\nTemplate=x,y\n", {"abcd", ""}, "Template=x,y", nullptr},
        // 8-bit text: bytes above 127 stay single Latin-1 characters.
        IndexCase{
            "EightBitName", "caf\xe9.seb\nTemplate=x,y\n", {QString::fromLatin1("caf\xe9")}, "Template=x,y", nullptr},
        // Only "Template=" at the first character, case-sensitive, makes a template line.
        IndexCase{"LookalikesArePages", "template=no.seb\n Template=no.seb\nTemplate=x,y\n",
            {"template=no", " Template=no"}, "Template=x,y", nullptr},
        IndexCase{"NoTemplate", "cover.seb\nback.seb\n", {}, nullptr, "no \"Template=\" line"},
        IndexCase{"TemplateNotLast", "cover.seb\nTemplate=x,y\nback.seb\n", {}, nullptr, "not the last line"},
        IndexCase{"TwoTemplates", "cover.seb\nTemplate=a,b\nTemplate=x,y\n", {}, nullptr, "more than one"},
        IndexCase{"OnlyTemplate", "Template=x,y\r\n", {}, nullptr, "no page line"},
        IndexCase{"EmptyFile", "", {}, nullptr, "no \"Template=\" line"},
        IndexCase{"SeparatorInName", "../../etc/passwd.seb\nTemplate=x,y\n", {}, nullptr, "path separator"},
        IndexCase{"BackslashInName", "sub\\page.seb\nTemplate=x,y\n", {}, nullptr, "path separator"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder exists but the file is never created, so opening it fails; the message must quote the
// full path and carry the system's reason text.
TEST(BookIndex, MissingFileGivesTheFileOpenError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("index.seb");
    try {
        LoadIndexLines(path);
        FAIL() << "no error for a missing index";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Cannot open file \"" + path.toStdString() + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("No such file"), std::string::npos) << message;
    }
}

// quirn-pack builds only books whose index the reader reads, with the same
// page names. It refuses more only where a page line names no entry a book can
// hold: the empty name, a name too long for an entry header, and the reserved
// names of the index and the music.
enum class PackerVerdict { SameAsReader, RefusesAlone };

// One index as raw bytes, together with whether the packer should agree with the reader or refuse
// it on its own.
struct AgreementCase {
    const char* name;
    QByteArray bytes;
    PackerVerdict packer;
};

class PackerAndReader : public ::testing::TestWithParam<AgreementCase> { };

TEST_P(PackerAndReader, PackerAcceptsExactlyTheIndexesTheReaderReads)
{
    const auto& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("index.seb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();

    // This stays without a value when any reader step throws, so a missing value means the reader
    // rejected the index.
    std::optional<QStringList> readerPages;
    try {
        QStringList lines = LoadIndexLines(f.fileName());
        TakeTemplateLine(lines);
        CutPageLineEndings(lines);
        readerPages = lines;
    } catch (const std::runtime_error&) {
    }
    std::optional<QStringList> packerPages;
    try {
        // It is set to an empty list before the call so that append has a list to fill; an
        // EBadPackInput resets it, which marks a refusal.
        packerPages = QStringList();
        // PageNamesOfIndex takes the bytes as a std::string; each name is turned back into a
        // QString as Latin-1 so that byte values line up with the reader's.
        for (const std::string& name : PageNamesOfIndex(c.bytes.toStdString()))
            packerPages->append(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    } catch (const EBadPackInput&) {
        packerPages.reset();
    }

    // For these cases only the verdicts are compared: the reader must accept and the packer must
    // refuse, and no names are checked.
    if (c.packer == PackerVerdict::RefusesAlone) {
        EXPECT_TRUE(readerPages.has_value());
        EXPECT_FALSE(packerPages.has_value());
        return;
    }
    // In every other case both must accept or both must refuse.
    ASSERT_EQ(readerPages.has_value(), packerPages.has_value());
    if (readerPages) {
        // The packer stores each page once; the reader keeps every line.
        readerPages->removeDuplicates();
        // For example, for "RepeatedPage" the reader gives a, b, a; after removeDuplicates that
        // becomes a, b, which the packer must return.
        EXPECT_EQ(*readerPages, *packerPages);
    }
}

INSTANTIATE_TEST_SUITE_P(Indexes, PackerAndReader,
    ::testing::Values(AgreementCase{"MixedLineEnds", "cover.seb\r\ninner.seb\rback.seb\nTemplate=x,y\r\n",
                          PackerVerdict::SameAsReader},
        AgreementCase{"BlankLinesAfterTheTemplate", "cover.seb\nTemplate=x,y\n\n\r\n", PackerVerdict::SameAsReader},
        AgreementCase{"RepeatedPage", "a.seb\nb.seb\na.seb\nTemplate=x,y", PackerVerdict::SameAsReader},
        AgreementCase{"AnySuffix", "abcdWXYZ\nTemplate=x,y\n", PackerVerdict::SameAsReader},
        AgreementCase{
            "LookalikesArePages", "template=no.seb\n Template=no.seb\nTemplate=x,y\n", PackerVerdict::SameAsReader},
        AgreementCase{"NoTemplate", "cover.seb\nback.seb\n", PackerVerdict::SameAsReader},
        AgreementCase{"TemplateNotLast", "cover.seb\nTemplate=x,y\nback.seb\n", PackerVerdict::SameAsReader},
        AgreementCase{"TwoTemplates", "cover.seb\nTemplate=a,b\nTemplate=x,y\n", PackerVerdict::SameAsReader},
        AgreementCase{"OnlyTemplate", "Template=x,y\r\n", PackerVerdict::SameAsReader},
        AgreementCase{"EmptyFile", "", PackerVerdict::SameAsReader},
        AgreementCase{"Slash", "../cover.seb\nTemplate=x,y\n", PackerVerdict::SameAsReader},
        AgreementCase{"Backslash", "a\\cover.seb\nTemplate=x,y\n", PackerVerdict::SameAsReader},
        AgreementCase{"ShortLine", "cover.seb\nab\nTemplate=x,y\n", PackerVerdict::RefusesAlone},
        AgreementCase{"EmptyLineInside", "cover.seb\n\nback.seb\nTemplate=x,y\n", PackerVerdict::RefusesAlone},
        AgreementCase{"IndexAsAPage", "index.seb\nTemplate=x,y\n", PackerVerdict::RefusesAlone},
        AgreementCase{
            "NameTooLongForAnEntry", "abcdefghijklmnopqrstuvwxyz.seb\nTemplate=x,y\n", PackerVerdict::RefusesAlone}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
