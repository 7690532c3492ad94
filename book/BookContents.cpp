/*
 * Gathers and checks everything a book folder gives the packer before anything is written.
 * CollectBook reads index.seb, converts it to Windows-1252 with IndexInCodePage, takes the page
 * names from it with PageNamesOfIndex, then adds one script per page, the optional music and the
 * files of extra/ in sorted order. Any broken rule throws EBadPackInput with a message naming the
 * file, and for index faults the line counted from 1. The index is converted before it is split,
 * so page names and the later case-blind clash checks all compare Windows-1252 bytes.
 */
#include "book/BookContents.h"

#include "book/CodePage1252.h"
#include "book/EntryName.h"
#include "book/IndexFormat.h"
#include "book/PayloadFormat.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// A name of the book (Windows-1252) in quotes, as the terminal shows it.
std::string Quoted(std::string_view name)
{
    // Every byte has a letter in Cp1252ToUtf8, so quoting never fails, and a UTF-8 terminal shows
    // the name as the author typed it.
    return "\"" + Cp1252ToUtf8(name) + "\"";
}

// The file of the book folder that holds what the book stores as `name`.
fs::path SourcePath(const fs::path& folder, std::string_view name)
{
    // Stored names are Windows-1252, but names on disk are UTF-8, so the name is converted back
    // before joining; a page name holding the byte 0xE9 finds a file whose name holds é.
    return folder / fs::path(Cp1252ToUtf8(name));
}

const char* const CodePageLacks = "a character that Windows-1252, the code page of names in a book, does not have";

// The entry-name rules of the reader's payload walk, with a message for each.
void CheckStoredName(const std::string& name, const std::string& what, std::size_t indexLine = 0)
{
    // The length is counted in Windows-1252 bytes, one per letter, which is what the payload
    // stores, not the longer UTF-8 length of the file on disk.
    if (name.size() > static_cast<std::size_t>(MaxEntryNameLength))
        throw EBadPackInput(what + " " + Quoted(name) + " is " + std::to_string(name.size())
                + " bytes long; a stored name holds at most 29 bytes",
            indexLine);
    // The name becomes a file name in the reader's working folder, so it must pass
    // IsPlainFileName.
    if (!IsPlainFileName(name))
        throw EBadPackInput(what + " " + Quoted(name) + " holds a path separator", indexLine);
}

// A page line the reader reads but no book can serve: the empty name has no
// script to store, and "index" and "bkmp3" are the entries of the index and
// the music.
void CheckPageLine(const std::string& line, std::size_t lineNumber)
{
    const std::string where = "index.seb line " + std::to_string(lineNumber);
    // A line no longer than the suffix would leave PageName an empty name; an empty line gets its
    // own wording because quoting it would show nothing.
    if (line.size() <= PageLineSuffixLength)
        throw EBadPackInput(where + (line.empty() ? " is empty" : " (" + Quoted(line) + ")")
                + ": a page line is the page's name followed by 4 more characters",
            lineNumber);
    const std::string_view name = PageName(line);
    // Such a page would be stored as index.ebp or bkmp3.ebp, the entries CollectBook adds for the
    // index and the music.
    if (name == "index" || name == "bkmp3")
        throw EBadPackInput(where + ": the page name " + Quoted(name) + " is reserved", lineNumber);
    // The entry name, not the bare page name, is checked, so the 4-byte suffix counts toward the
    // length limit: a page name of n bytes is stored as n + 4.
    CheckStoredName(std::string(name) + ".ebp", where + ": the entry", lineNumber);
}

}  // namespace

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Binary mode hands line ends and code-page bytes to the caller unchanged.
    if (!in)
        throw EBadPackInput("cannot read " + path.string() + ": " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // bad() rather than fail(): reading up to end of file sets failbit, so only a real read error
    // counts.
    if (in.bad())
        throw EBadPackInput("cannot read " + path.string());
    return bytes;
}

bool IsRegularFile(const fs::path& path)
{
    std::error_code error;
    // The error_code overload makes a missing or unreadable path give false instead of throwing
    // filesystem_error.
    return fs::is_regular_file(path, error);
}

std::string IndexInCodePage(std::string_view indexText)
{
    // Bytes that are not valid UTF-8 are kept as they are; plain ASCII is valid UTF-8 and converts
    // to the same bytes.
    if (!IsValidUtf8(indexText))
        return std::string(indexText);
    if (auto converted = Utf8ToCp1252(indexText))
        return *converted;
    // The lines are converted again one by one only to name the first failing line, counted from
    // 1, in the message.
    const std::vector<std::string> lines = SplitIndexLines(indexText);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!Utf8ToCp1252(lines[i]))
            throw EBadPackInput(
                "index.seb line " + std::to_string(i + 1) + " (\"" + lines[i] + "\") holds " + CodePageLacks, i + 1);
    }
    throw EBadPackInput(std::string("index.seb holds ") + CodePageLacks);
}

std::vector<std::string> PageNamesOfIndex(std::string_view indexText)
{
    const std::vector<std::string> lines = SplitIndexLines(indexText);
    const IndexLayout layout = LayOutIndex(lines);
    const bool templateSeen = layout.Fault != IndexFault::NoTemplateLine;
    // With no Template= line, every line up to LineCount (trailing blank lines dropped) is checked
    // as a page line, so a bad page line is reported before the missing template.
    const std::size_t pageLines = templateSeen ? layout.TemplateLine : layout.LineCount;

    std::vector<std::string> names;
    // The keys are lower-cased names and std::less<> allows lookups by string_view; "Cover" then
    // "COVER" both give "cover", so the second is dropped and the first spelling is kept.
    std::set<std::string, std::less<>> seen;  // small letters
    for (std::size_t i = 0; i < pageLines; ++i) {
        CheckPageLine(lines[i], i + 1);
        const std::string_view name = PageName(lines[i]);
        if (seen.emplace(Cp1252Lower(name)).second)
            names.emplace_back(name);
    }
    if (layout.Fault == IndexFault::MoreThanOneTemplate || layout.Fault == IndexFault::TemplateNotLast)
        throw EBadPackInput("index.seb line " + std::to_string(layout.TemplateLine + 2)
                + " follows the \"Template=\" line, which must be the last line",
            layout.TemplateLine + 2);
    // A lone Template= line gives pageLines 0 and ends here.
    if (names.empty())
        throw EBadPackInput("index.seb names no page");
    if (!templateSeen)
        throw EBadPackInput("index.seb has no \"Template=\" line (it must be the last line)");
    return names;
}

std::vector<StoredFile> CollectBook(const fs::path& bookDir, const fs::path& music)
{
    const fs::path index = bookDir / "index.seb";
    if (!IsRegularFile(index))
        throw EBadPackInput("the book index " + index.string() + " is missing");
    std::vector<StoredFile> files;
    std::string indexText = IndexInCodePage(ReadWholeFile(index));
    // The page names must be taken before indexText is moved into the index entry on the next
    // line.
    const std::vector<std::string> pageNames = PageNamesOfIndex(indexText);
    // The index is stored from the converted text, so the book holds Windows-1252 even when the
    // file on disk is UTF-8.
    files.push_back({"index.ebp", "index.seb", index, std::move(indexText)});
    for (const std::string& name : pageNames) {
        const fs::path script = SourcePath(bookDir, name + ".seb");
        if (!IsRegularFile(script))
            throw EBadPackInput("the page " + Quoted(name) + " has no script " + script.string());
        // The PageScript flag marks the entries that PackBook may hand to its script transform.
        files.push_back({name + ".ebp", name + ".seb", script, {}, true});
    }
    if (!music.empty()) {
        if (!IsRegularFile(music))
            throw EBadPackInput("the music file " + music.string() + " is missing");
        // The music is always stored under the fixed names, whatever its file is called.
        files.push_back({"bkmp3.ebp", "bkmp3.seb", music, {}});
    }
    const fs::path extra = bookDir / "extra";
    std::error_code error;
    // The error_code overload makes a missing extra/ folder simply mean no extra files.
    if (fs::is_directory(extra, error)) {
        std::map<std::string, fs::path> extras;  // sorted, so books build the same every time
        for (const fs::directory_entry& entry : fs::directory_iterator(extra)) {
            const std::string fileName = entry.path().filename().string();
            if (!entry.is_regular_file())
                throw EBadPackInput("extra/" + fileName + " is not a plain file (the reader makes no sub-folders)");
            const auto name = Utf8ToCp1252(fileName);
            if (!name)
                throw EBadPackInput("the name of extra/" + fileName + " holds " + CodePageLacks);
            CheckStoredName(*name, "the extra file");
            // The map is keyed by Windows-1252 bytes, so extras are stored in byte order of their
            // stored names.
            extras.emplace(*name, entry.path());
        }
        for (const auto& [name, path] : extras) {
            for (const StoredFile& file : files) {
                // The comparison is case-blind, so an extra named INDEX.EBP clashes with
                // index.ebp.
                if (Cp1252Lower(file.EntryName) == Cp1252Lower(name))
                    throw EBadPackInput("the extra file " + Quoted(name) + " has the name of the entry "
                        + Quoted(file.EntryName) + " (letter case does not tell names apart)");
            }
            // An empty StoredName makes PayloadOf store the file uncompressed.
            files.push_back({name, {}, path, {}});
        }
    }
    return files;
}
