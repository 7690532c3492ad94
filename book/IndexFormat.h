#pragma once
// The rules of the book index "index.seb", shared by the reader, which reads
// it, and quirn-pack, which accepts only an index the reader reads.
//
// 8-bit text, one item per line; a line ends at CR, LF or CR LF. Every line
// is a page line except the template line: the one line beginning with
// "Template=", which is the last line. Blank lines at the very end name no
// spread. A page line is the spread's name followed by 4 further characters.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view TemplatePrefix = "Template=";
inline constexpr std::size_t PageLineSuffixLength = 4;

// The lines of `text`; a line break at the very end starts no further line.
std::vector<std::string> SplitIndexLines(std::string_view text);

// Begins with "Template=" at its first character, case-sensitive.
bool IsTemplateLine(std::string_view line);

// The spread's name: the line without its last 4 characters. A line of 4
// characters or fewer gives the empty name.
std::string_view PageName(std::string_view pageLine);

// A page name becomes a file name in the working folder: a separator would
// let the index reach files outside it.
bool HoldsPathSeparator(std::string_view name);

enum class IndexFault {
    None,
    NoTemplateLine,
    MoreThanOneTemplate,
    TemplateNotLast,
    NoPageLine,
};

// Where the template line stands. Lines [0, LineCount) count; the blank lines
// at the end are not among them.
struct IndexLayout {
    IndexFault Fault = IndexFault::None;
    std::size_t LineCount = 0;
    std::size_t TemplateLine = 0;  // the first template line, when there is one
};

IndexLayout LayOutIndex(std::span<const std::string> lines);
