// Captions decoded by the code page of their font's character set.

#include "platform/drawing/CodePages.h"

#include <gtest/gtest.h>

namespace {

struct CharsetCase {
    const char* name;
    int charset;
    QByteArray bytes;
    QString letters;
};

class CharsetDecoding : public ::testing::TestWithParam<CharsetCase> { };

TEST_P(CharsetDecoding, BytesBecomeTheLettersOfTheCodePage)
{
    const CharsetCase& c = GetParam();
    EXPECT_EQ(DecodeCharsetText(c.bytes, c.charset), c.letters);
}

INSTANTIATE_TEST_SUITE_P(Charsets, CharsetDecoding,
    ::testing::Values(
        CharsetCase{"AnsiQuotesEllipsisEuro", 0, "\x93\x94\x85\x80", QString::fromUtf8("\u201C\u201D\u2026\u20AC")},
        CharsetCase{"DefaultIsAnsi", 1, "\x93x\x94", QString::fromUtf8("\u201Cx\u201D")},
        CharsetCase{"AnsiAE", 0, "\xC6", QString::fromUtf8("\u00C6")},
        CharsetCase{"CyrillicZhe", 204, "\xC6", QString::fromUtf8("\u0416")},
        CharsetCase{"GreekAlpha", 161, "\xC1", QString::fromUtf8("\u0391")},
        CharsetCase{"CentralEuropeanSCaron", 238, "\x8A", QString::fromUtf8("\u0160")},
        CharsetCase{"ThaiKoKai", 222, "\xA1", QString::fromUtf8("\u0E01")},
        CharsetCase{"MacRomanADiaeresis", 77, "\x80", QString::fromUtf8("\u00C4")},
        CharsetCase{"OemCCedilla", 255, "\x80", QString::fromUtf8("\u00C7")},
        CharsetCase{"ShiftJisPairsAndAscii", 128, "\x93\xFA\x96\x7B A", QString::fromUtf8("\u65E5\u672C A")},
        CharsetCase{"Gbk", 134, "\xC4\xE3\xBA\xC3", QString::fromUtf8("\u4F60\u597D")},
        CharsetCase{"Big5", 136, "\xA4\xA4", QString::fromUtf8("\u4E2D")},
        CharsetCase{"Korean", 129, "\xC7\xD1", QString::fromUtf8("\uD55C")},
        // The symbol font maps the byte values themselves.
        CharsetCase{"SymbolKeepsBytes", 2, "a\xB7", QString::fromUtf8("a\u00B7")},
        // No code page known for the number: the container's own.
        CharsetCase{"UnknownIsAnsi", 100, "\x80", QString::fromUtf8("\u20AC")}),
    [](const ::testing::TestParamInfo<CharsetCase>& info) { return std::string(info.param.name); });

// Encoding is the inverse: the letters give back the bytes they came from.
TEST_P(CharsetDecoding, LettersEncodeBackToTheirBytes)
{
    const CharsetCase& c = GetParam();
    EXPECT_EQ(EncodeCharsetText(c.letters, c.charset), std::optional<QByteArray>(c.bytes));
}

// A letter the code page lacks is refused, never replaced by a substitute or
// a look-alike.
TEST(CharsetEncoding, ALetterTheCodePageLacksIsRefused)
{
    const struct {
        int Charset;
        const char* Letters;
    } cases[] = {
        {1, "Caf\u00E9 \u0416"},
        {204, "\u00E9"},
        {0, "\u0101"},
        {161, "\u65E5"},
        {2, "\u0416"},
        {128, "\u0416\u00E9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeCharsetText(QString::fromUtf8(c.Letters), c.Charset), std::nullopt)
            << c.Letters << " in character set " << c.Charset;
}

// A caption that ends inside a double-byte letter must not change the next
// caption decoded with the same code page.
TEST(CharsetDecodingState, HalfALetterDoesNotCarryIntoTheNextCaption)
{
    const QString cut = DecodeCharsetText("A\x82", 128);
    EXPECT_TRUE(cut.startsWith(QLatin1Char('A')));
    EXPECT_FALSE(cut.contains(QChar(0x3042)));
    EXPECT_EQ(DecodeCharsetText("\xA0"
                                "B",
                  128)
                  .right(1),
        QStringLiteral("B"));
    EXPECT_EQ(DecodeCharsetText("\x82\xA0", 128), QString::fromUtf8("\u3042"));
}

}  // namespace
