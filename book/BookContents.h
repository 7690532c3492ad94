#pragma once
// What quirn-pack stores from a book folder: the index, one script per page
// line, the music, and the files of extra/. Every input is checked here,
// before anything is written.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Input that cannot make a book; the message says what is wrong and where.
// IndexLine: the line of index.seb it concerns, counted from 1; 0 for none.
class EBadPackInput : public std::runtime_error {
public:
    explicit EBadPackInput(const std::string& what, std::size_t indexLine = 0)
        : std::runtime_error(what), FIndexLine(indexLine)
    {
    }
    [[nodiscard]] std::size_t IndexLine() const { return FIndexLine; }

private:
    std::size_t FIndexLine;
};

// Names are Windows-1252 bytes, as the reader reads them.
struct StoredFile {
    std::string EntryName;  // name in the payload
    std::string StoredName;  // FNAME of the gzip member; empty: stored as it is
    std::filesystem::path Source;
    std::optional<std::string> Content;  // stored instead of Source's bytes when set
    bool PageScript = false;  // a spread's plan script
};

// The index text as the book stores it: in Windows-1252. An index in UTF-8
// (as Linux editors write it) is converted; one that is not UTF-8 is taken to
// be Windows-1252 already. Throws EBadPackInput, naming the line, for a
// character the code page lacks.
std::string IndexInCodePage(std::string_view indexText);

// The page names of the index text (Windows-1252), in reading order, each
// once: names that differ only in letter case name one page, as the reader
// finds its files without regard to case, and the first spelling is kept.
// Throws EBadPackInput for an index the reader would refuse, and for page
// lines that name no entry a book can hold.
std::vector<std::string> PageNamesOfIndex(std::string_view indexText);

// The files of the book in `bookDir`, in payload order; `music` may be empty.
// Throws EBadPackInput.
std::vector<StoredFile> CollectBook(const std::filesystem::path& bookDir, const std::filesystem::path& music);

// The whole content of `path`. Throws EBadPackInput.
std::string ReadWholeFile(const std::filesystem::path& path);

bool IsRegularFile(const std::filesystem::path& path);
