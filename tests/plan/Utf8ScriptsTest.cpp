// Scripts saved in UTF-8, taken as a book stores them and given back.

#include "plan/Utf8Scripts.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* Name;
    QByteArray Authored;
    QByteArray Stored;
    bool FromUtf8;
    friend void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.Name; }
};

class Utf8Script : public ::testing::TestWithParam<Utf8Case> { };

TEST_P(Utf8Script, IsStoredInTheCodePagesTheReaderReadsAndComesBack)
{
    const Utf8Case& c = GetParam();
    const ConvertedScript converted = ScriptFromUtf8(c.Authored);
    EXPECT_EQ(converted.Bytes, c.Stored);
    EXPECT_EQ(converted.FromUtf8, c.FromUtf8);
    EXPECT_TRUE(converted.Faults.empty());
    if (c.FromUtf8) {
        EXPECT_EQ(ScriptLinesToUtf8(TCorvanPlan::SplitScriptText(c.Stored)),
            TCorvanPlan::SplitScriptText(c.Authored.startsWith("\xEF\xBB\xBF") ? c.Authored.mid(3) : c.Authored));
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Utf8Script,
    ::testing::Values(
        // "Café – “ok”"
        Utf8Case{"CaptionInWindows1252",
            "Object Text\n  Caption=Caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cok\xE2\x80\x9D\nEnd\n",
            "Object Text\n  Caption=Caf\xE9 \x96 \x93ok\x94\nEnd\n", true},
        // The character set may follow the caption; "Жук" in Windows-1251.
        Utf8Case{"CaptionInItsFontsCodePage",
            "Object Text\n  Caption=\xD0\x96\xD1\x83\xD0\xBA\n  FontCharset=204\nEnd\n",
            "Object Text\n  Caption=\xC6\xF3\xEA\n  FontCharset=204\nEnd\n", true},
        // Type and keys as loosely written as the reader takes them; "Αβ" in Windows-1253.
        Utf8Case{"GreekLooselyWritten", "object TEXT\n  FontCharset = 161\n  Caption = \xCE\x91\xCE\xB2\nEnd\n",
            "object TEXT\n  FontCharset = 161\n  Caption = \xC1\xE2\nEnd\n", true},
        // A link names a spread, whose name is Windows-1252 whatever the font.
        Utf8Case{"LinkNameInWindows1252",
            "Object Text\n  FontCharset=204\n  Name=Link1,l\xE2\x80\x99\xC3\xA9t\xC3\xA9.seb\n  "
            "Caption=\xD0\x96\nEnd\n",
            "Object Text\n  FontCharset=204\n  Name=Link1,l\x92\xE9t\xE9.seb\n  Caption=\xC6\nEnd\n", true},
        // Comments, layers, other names and a box's caption are no text the reader shows.
        Utf8Case{"OtherTextAsTyped",
            "NewLayer \xC3\x9C"
            "ber,1,0\nObject Box\n  Caption=\xC3\xA9\n  Name=Link\xC3\xA9\nEnd\n"
            "Object Text\n  Name=\xC3\x9C"
            "berschrift\n  Caption=\xC3\xA9 ; na\xC3\xAFve\nEnd\n",
            "NewLayer \xC3\x9C"
            "ber,1,0\nObject Box\n  Caption=\xC3\xA9\n  Name=Link\xC3\xA9\nEnd\n"
            "Object Text\n  Name=\xC3\x9C"
            "berschrift\n  Caption=\xE9 ; na\xC3\xAFve\nEnd\n",
            true},
        Utf8Case{"ChildOfAComposite", "Object Composite\n  Object Text\n    Caption=\xC3\xA9\n  End\nEnd\n",
            "Object Composite\n  Object Text\n    Caption=\xE9\n  End\nEnd\n", true},
        // A property line belongs to the object created last, here the box;
        // only the first caption line of a block is read.
        Utf8Case{"LinesAsTheReaderAssignsThem",
            "Object Text\n  Caption=\xC3\xA9\n  Caption=\xD0\x96\nEnd\nObject Text\n  Object Box\n  End\n  "
            "Caption=\xC3\xA9\nEnd\n",
            "Object Text\n  Caption=\xE9\n  Caption=\xD0\x96\nEnd\nObject Text\n  Object Box\n  End\n  "
            "Caption=\xC3\xA9\nEnd\n",
            true},
        Utf8Case{"LineBreaksAsTheyWere", "Object Text\r\n  Caption=\xC3\xA9\rEnd\n\nx",
            "Object Text\r\n  Caption=\xE9\rEnd\n\nx", true},
        // Left in place, the mark would spoil the first line.
        Utf8Case{"ByteOrderMarkDropped", "\xEF\xBB\xBFScale 10,10\nObject Text\n  Caption=\xC3\xA9\nEnd\n",
            "Scale 10,10\nObject Text\n  Caption=\xE9\nEnd\n", true},
        Utf8Case{"PureAsciiAsItIs", "Object Text\n  Caption=Cafe\nEnd\n", "Object Text\n  Caption=Cafe\nEnd\n", false},
        Utf8Case{"CodePageTextAsItIs", "Object Text\n  Caption=Caf\xE9 \xC3\xA9\nEnd\n",
            "Object Text\n  Caption=Caf\xE9 \xC3\xA9\nEnd\n", false}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.Name); });

TEST(Utf8Script, ALetterTheCodePageLacksIsAFaultOnItsLine)
{
    const ConvertedScript converted
        = ScriptFromUtf8("Scale 10,10\nObject Text\n  Caption=a\xD0\x96"
                         "b\nEnd\n"
                         "Object Text\n  Name=Link,\xE6\x97\xA5.seb\n  FontCharset=128\nEnd\n");
    ASSERT_EQ(converted.Faults.size(), 2U);
    EXPECT_EQ(converted.Faults[0].Line, 3);
    EXPECT_TRUE(converted.Faults[0].Message.contains(QString::fromUtf8("\"\u0416\"")));
    EXPECT_TRUE(converted.Faults[0].Message.contains(QStringLiteral("character set (1)")));
    EXPECT_EQ(converted.Faults[1].Line, 6);
    EXPECT_TRUE(converted.Faults[1].Message.contains(QStringLiteral("Windows-1252")))
        << converted.Faults[1].Message.toStdString();
    // The book would show the letters it lacks as "?".
    EXPECT_TRUE(converted.Bytes.contains("  Caption=a?b\n"));
}

}  // namespace
