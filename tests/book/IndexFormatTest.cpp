/*
 * Checks how LayOutIndex finds the template line and its faults, how PageName cuts names, and how
 * SplitIndexLines breaks text into lines.
 */
#include "book/IndexFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LayoutCase {
    const char* Label;
    std::vector<std::string> Lines;
    IndexFault Fault;
    std::size_t LineCount;
    std::size_t TemplateLine;
};

class IndexLayoutTable : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(IndexLayoutTable, FindsTheTemplateLineOrTheFault)
{
    const auto& c = GetParam();
    const IndexLayout layout = LayOutIndex(c.Lines);
    EXPECT_EQ(layout.Fault, c.Fault);
    EXPECT_EQ(layout.LineCount, c.LineCount);
    // With no template line TemplateLine means nothing, so it is compared only when one was found.
    if (c.Fault != IndexFault::NoTemplateLine) {
        EXPECT_EQ(layout.TemplateLine, c.TemplateLine);
    }
}

// Only a line starting exactly "Template=" is the template line; other case or a leading space
// makes a page line. Blank lines after it are not counted, but a blank line before it is a page
// line. OnlyTheTemplate gives NoPageLine with LineCount 1.
INSTANTIATE_TEST_SUITE_P(Indexes, IndexLayoutTable,
    ::testing::Values(LayoutCase{"TwoPages", {"a.seb", "b.seb", "Template=x,y"}, IndexFault::None, 3, 2},
        LayoutCase{"BlankLinesAtTheEndNameNoSpread", {"a.seb", "Template=x,y", "", ""}, IndexFault::None, 2, 1},
        LayoutCase{"BlankLineInsideIsAPageLine", {"a.seb", "", "Template=x,y"}, IndexFault::None, 3, 2},
        LayoutCase{
            "LookalikesArePageLines", {"template=a.seb", " Template=b.seb", "Template=x"}, IndexFault::None, 3, 2},
        LayoutCase{"NoTemplate", {"a.seb", "b.seb"}, IndexFault::NoTemplateLine, 2, 0},
        LayoutCase{"Empty", {}, IndexFault::NoTemplateLine, 0, 0},
        LayoutCase{"TwoTemplates", {"a.seb", "Template=1", "Template=2"}, IndexFault::MoreThanOneTemplate, 3, 1},
        LayoutCase{"TemplateNotLast", {"Template=x", "a.seb"}, IndexFault::TemplateNotLast, 2, 0},
        LayoutCase{"OnlyTheTemplate", {"Template=x", ""}, IndexFault::NoPageLine, 1, 0}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(IndexFormat, PageNameDropsTheLastFourCharacters)
{
    // Exactly four characters are dropped whatever they are; four or fewer leave an empty name, as
    // "abcd" and "ab" show.
    EXPECT_EQ(PageName("cover.seb"), "cover");
    EXPECT_EQ(PageName("abcdWXYZ"), "abcd");
    EXPECT_EQ(PageName("abcd"), "");
    EXPECT_EQ(PageName("ab"), "");
}

TEST(IndexFormat, LinesEndAtCrLfOrCrLfAndAFinalBreakAddsNoLine)
{
    // CR LF, a lone CR and a lone LF each end a line; "\r\r\n" is a lone CR and then CR LF, two
    // empty lines, and the final break adds none.
    EXPECT_EQ(SplitIndexLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitIndexLines("a\n\n\r\n"), (std::vector<std::string>{"a", "", ""}));
    EXPECT_EQ(SplitIndexLines("\r\r\n"), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(SplitIndexLines("").empty());
}

}  // namespace
