/*
 * Tests pin down how plan text values are read and written: signed 32-bit integers in decimal or
 * hexadecimal, flags where only "0" is false, colours by name or number with white as the
 * fallback, font styles as the capitals I, B, U and S, and a few string helpers for repeating,
 * replacing and trimming. The integer syntax is split into three parameterised suites that share
 * one test body; the other tests loop over local case tables, with SCOPED_TRACE naming the failing
 * row. Several tests write a value and read it back to check that the two directions agree.
 */
#include "plan/PlanUtils.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One row of the integer suites; Expected is nullopt when the text must be refused.
struct IntegerCase {
    const char* Text;
    std::optional<std::int32_t> Expected;
};

// Lets gtest print a case as its quoted text rather than as raw bytes.
void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << '"' << c.Text << '"';
}

class IntegerSyntax : public ::testing::TestWithParam<IntegerCase> { };

TEST_P(IntegerSyntax, ReadsOrRejects)
{
    const IntegerCase c = GetParam();
    const QString text = QString::fromLatin1(c.Text);
    EXPECT_EQ(ReadInteger(text), c.Expected);
}

// Leading spaces, a sign and any number of leading zeros are accepted. The minimum is written
// -2147483647 - 1 because 2147483648 alone does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(Decimal, IntegerSyntax,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"42", 42}, IntegerCase{"007", 7}, IntegerCase{"  12", 12},
        IntegerCase{"+5", 5}, IntegerCase{"-5", -5}, IntegerCase{" -5", -5}, IntegerCase{"2147483647", 2147483647},
        IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"00000000000000000000001", 1}));

// The prefixes $, x, X, 0x and 0X all start hex digits, in either case. Unsigned hex above
// $7FFFFFFF wraps to a negative value: $FF00000F is 4278190095 - 4294967296 = -16777201. A sign
// may stand before the prefix.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, IntegerSyntax,
    ::testing::Values(IntegerCase{"$FF", 255}, IntegerCase{"$ff", 255}, IntegerCase{"x1F", 31}, IntegerCase{"X1f", 31},
        IntegerCase{"0x10", 16}, IntegerCase{"0XaB", 171}, IntegerCase{"  $0000FF", 255},
        IntegerCase{"$7FFFFFFF", 2147483647}, IntegerCase{"$80000000", -2147483647 - 1},
        IntegerCase{"$FF00000F", -16777201}, IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"-$1", -1},
        IntegerCase{"+$10", 16}, IntegerCase{"-0x80000000", -2147483647 - 1}));

// Trailing spaces and leading tabs are refused even though leading spaces are allowed. A minus
// sign before hex is range-checked on the magnitude, so -$FFFFFFFF is refused although $FFFFFFFF
// alone reads as -1.
INSTANTIATE_TEST_SUITE_P(Errors, IntegerSyntax,
    ::testing::Values(IntegerCase{"", std::nullopt}, IntegerCase{" ", std::nullopt}, IntegerCase{"+", std::nullopt},
        IntegerCase{"-", std::nullopt}, IntegerCase{"$", std::nullopt}, IntegerCase{"0x", std::nullopt},
        IntegerCase{"-$", std::nullopt}, IntegerCase{"12 ", std::nullopt}, IntegerCase{"\t12", std::nullopt},
        IntegerCase{"1 2", std::nullopt}, IntegerCase{"- 1", std::nullopt}, IntegerCase{"--1", std::nullopt},
        IntegerCase{"1.5", std::nullopt}, IntegerCase{"12abc", std::nullopt}, IntegerCase{"$G1", std::nullopt},
        IntegerCase{"0x$1", std::nullopt}, IntegerCase{"2147483648", std::nullopt},
        IntegerCase{"-2147483649", std::nullopt}, IntegerCase{"$100000000", std::nullopt},
        IntegerCase{"-$80000001", std::nullopt}, IntegerCase{"-$FFFFFFFF", std::nullopt},
        IntegerCase{"99999999999999999999999999", std::nullopt}));

TEST(IntegerSyntax, RejectsDigitsBeyondLatin1)
{
    // Arabic-Indic digit one: a digit to Unicode, not to the script.
    EXPECT_EQ(ReadInteger(QString(QChar(0x0661))), std::nullopt);
}

// Output is plain signed decimal; the minimum keeps its minus sign and all ten digits.
TEST(IntegerText, WritesPlainDecimal)
{
    EXPECT_EQ(IntegerToText(0), u"0");
    EXPECT_EQ(IntegerToText(-16777201), u"-16777201");
    EXPECT_EQ(IntegerToText(-2147483647 - 1), u"-2147483648");
}

// No trimming and no words: only the exact one-character text "0" gives false, so even empty text
// gives true.
TEST(Flags, OnlyExactZeroIsFalse)
{
    struct FlagCase {
        const char* Text;
        bool Expected;
    };
    const FlagCase cases[]
        = {{"0", false}, {"1", true}, {"00", true}, {" 0", true}, {"0 ", true}, {"false", true}, {"", true}};
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ReadFlag(QString::fromLatin1(c.Text)), c.Expected);
    }
    EXPECT_EQ(FlagToText(true), u"1");
    EXPECT_EQ(FlagToText(false), u"0");
}

struct ColorReadCase {
    const char16_t* Text;
    TColor Expected;
};

// Names match in any letter case; numbers follow the ReadInteger syntax. The values put red in the
// low byte: red is 255, navy is 8388608 (0x800000).
TEST(Colors, ReadNamesNumbersAndFallback)
{
    const ColorReadCase cases[] = {{u"white", 16777215}, {u"WHITE", 16777215}, {u"White", 16777215}, {u"red", 255},
        {u"nAvY", 8388608}, {u"Gray", 8421504}, {u"Fuchsia", 16711935}, {u"$0000FF", 255}, {u"255", 255},
        {u"0xFF00", 65280}, {u"-16777201", -16777201}, {u"$FF00000F", -16777201}, {u"  128", 128},
        // Not trimmed, and only a to z are upper-cased: all of these fall back to white.
        {u"Purple ", 16777215}, {u" White", 16777215}, {u"", 16777215}, {u"Grey", 16777215}, {u"Bl\u00e4ck", 16777215},
        {u"\u0131ime", 16777215}};
    for (const ColorReadCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Text).toStdString());
        EXPECT_EQ(TextToColor(QString::fromUtf16(c.Text)), c.Expected);
    }
}

// A value equal to a named colour is written as that name, any other value as signed decimal. With
// red in the low byte, 0x00FFFF is Yellow. Each row must also read back to the same value.
TEST(Colors, WriteNamesElseDecimal)
{
    struct ColorWriteCase {
        TColor Color;
        const char* Expected;
    };
    const ColorWriteCase cases[] = {{255, "Red"}, {256, "256"}, {0, "Black"}, {0x808080, "Gray"}, {0xFFFFFF, "White"},
        {0xFF00FF, "Fuchsia"}, {0x00FFFF, "Yellow"}, {-16777201, "-16777201"}, {0x123456, "1193046"}};
    for (const ColorWriteCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(ColorToText(c.Color), QString::fromLatin1(c.Expected));
        EXPECT_EQ(TextToColor(ColorToText(c.Color)), c.Color);  // what is written reads back
    }
}

// The letters always come out in the order I, B, U, S, whatever order the flags were combined in,
// both for a style set and for a font. Each text also reads back to the same set.
TEST(FontStyles, WrittenInOrderIBUS)
{
    struct StyleCase {
        TFontStyles Style;
        const char* Text;
    };
    const StyleCase cases[] = {
        {{}, ""},
        {TFontStyle::Bold | TFontStyle::Underline, "BU"},
        {TFontStyle::StrikeOut | TFontStyle::Underline | TFontStyle::Bold | TFontStyle::Italic, "IBUS"},
        {TFontStyle::StrikeOut | TFontStyle::Italic, "IS"},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(FontStyleToText(c.Style), QString::fromLatin1(c.Text));
        TFont font;
        font.SetStyle(c.Style);
        EXPECT_EQ(FontStyleToText(font), QString::fromLatin1(c.Text));
        EXPECT_EQ(TextToFontStyle(QString::fromLatin1(c.Text)), c.Style);
    }
}

// Reading looks for the capitals I, B, U and S anywhere in the text: lower case and other
// characters are skipped and repeats add nothing, so "Strike" yields only StrikeOut.
TEST(FontStyles, ReadCapitalLettersAnywhere)
{
    struct StyleCase {
        const char* Text;
        TFontStyles Style;
    };
    const TFontStyles boldItalic = TFontStyle::Bold | TFontStyle::Italic;
    const StyleCase cases[] = {
        {"BI", boldItalic},
        {"IB", boldItalic},
        {"xBxIx", boldItalic},
        {"BBII", boldItalic},
        {"bi", {}},
        {"", {}},
        {" U ", TFontStyle::Underline},
        {"Strike", TFontStyle::StrikeOut},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TextToFontStyle(QString::fromLatin1(c.Text)), c.Style);
    }
}

// A zero or negative count gives empty text.
TEST(Strings, CharStringRepeats)
{
    EXPECT_EQ(CharString(u' ', 4), u"    ");
    EXPECT_EQ(CharString(u'x', 0), u"");
    EXPECT_EQ(CharString(u'x', -3), u"");
}

// Matches are found left to right and case-sensitively; scanning resumes after each inserted
// replacement, so its text is never matched again.
TEST(Strings, ReplaceAllNeverRescansOrOverlaps)
{
    struct ReplaceCase {
        const char* S;
        const char* Find;
        const char* Replacement;
        const char* Expected;
    };
    const ReplaceCase cases[] = {
        {"Name = Box", " = ", "=", "Name=Box"},
        {"a = b = c", " = ", "=", "a=b=c"},
        {"aaaa", "aa", "a", "aa"},  // not rescanned: a single "a" would mean rescanning
        {"aaa", "aa", "b", "ba"},  // left to right, no overlap
        {"abc", "b", "bb", "abbc"},  // the replacement is not scanned again
        {"Key=Value", "key", "X", "Key=Value"},  // case matters
        {"", "x", "y", ""},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.S);
        EXPECT_EQ(ReplaceAll(QString::fromLatin1(c.S), QString::fromLatin1(c.Find), QString::fromLatin1(c.Replacement)),
            QString::fromLatin1(c.Expected));
    }
}

// Only the space character is removed, so a tab stops the trim at either end.
TEST(Strings, TrimsRemoveOnlySpaces)
{
    const QString s = QStringLiteral("  \t a b \t  ");
    EXPECT_EQ(TrimLeadingSpaces(s), u"\t a b \t  ");
    EXPECT_EQ(TrimTrailingSpaces(s), u"  \t a b \t");
    EXPECT_EQ(TrimSpaces(s), u"\t a b \t");
    EXPECT_EQ(TrimSpaces(QStringLiteral("    ")), u"");
}

TEST(Strings, ControlTrimRemovesEveryCharacterUpToCode32)
{
    // Tabs, line ends and control characters go at both ends; a no-break space
    // (code 160) is no control character and stays, as does everything inside.
    EXPECT_EQ(TrimControlsAndSpaces(u"\x01\t\r\n a\x1F b \x1F"), u"a\x1F b");
    EXPECT_EQ(TrimControlsAndSpaces(u"\u00A0a "), u"\u00A0a");
    EXPECT_EQ(TrimControlsAndSpaces(u" \t "), u"");
}

}  // namespace
