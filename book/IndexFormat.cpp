/*
 * Splits index text into lines and finds where its Template= line sits, for the packer's checks
 * and page-name extraction. SplitIndexLines accepts CR, LF and CR LF line ends. LayOutIndex
 * ignores trailing blank lines and reports the first fault it meets, in the order it checks them.
 */
#include "book/IndexFormat.h"

#include <algorithm>

std::vector<std::string> SplitIndexLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF ends one line, so "a\r\nb" gives "a" and "b", while "a\n\nb" gives an empty line
        // between them.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text ending in a line end adds no empty last line.
    if (start < n)
        lines.emplace_back(text.substr(start));
    return lines;
}

bool IsTemplateLine(std::string_view line)
{
    return line.starts_with(TemplatePrefix);
}

std::string_view PageName(std::string_view pageLine)
{
    // min keeps a line shorter than the suffix from underflowing; such a line gives the empty
    // name.
    return pageLine.substr(0, pageLine.size() - std::min(pageLine.size(), PageLineSuffixLength));
}

bool HoldsPathSeparator(std::string_view name)
{
    return name.find_first_of("/\\") != std::string_view::npos;
}

IndexLayout LayOutIndex(std::span<const std::string> lines)
{
    IndexLayout layout;
    layout.LineCount = lines.size();
    // A file ending in blank lines is still well formed: they name no spread.
    while (layout.LineCount > 0 && lines[layout.LineCount - 1].empty())
        --layout.LineCount;

    bool found = false;
    for (std::size_t i = 0; i < layout.LineCount; ++i) {
        if (!IsTemplateLine(lines[i]))
            continue;
        // Returning at the second template leaves TemplateLine at the first one.
        if (found) {
            layout.Fault = IndexFault::MoreThanOneTemplate;
            return layout;
        }
        found = true;
        layout.TemplateLine = i;
    }
    // The checks run in order: no template, template not last, then too few lines; ["Template=x"]
    // alone gives NoPageLine.
    if (!found)
        layout.Fault = IndexFault::NoTemplateLine;
    else if (layout.TemplateLine != layout.LineCount - 1)
        layout.Fault = IndexFault::TemplateNotLast;
    else if (layout.LineCount < 2)
        layout.Fault = IndexFault::NoPageLine;
    return layout;
}
