#pragma once
// What quirn-pack stores from a book folder: the index, one script per page
// line, the music, and the files of extra/. Every input is checked here,
// before anything is written.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Input that cannot make a book; the message says what is wrong and where.
class EBadPackInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoredFile {
    std::string EntryName;   // name in the payload
    std::string StoredName;  // FNAME of the gzip member; empty: stored as it is
    std::filesystem::path Source;
};

// The page names of the index text, in reading order, each once. Throws
// EBadPackInput for an index the reader would refuse, and for page lines
// that name no entry a book can hold.
std::vector<std::string> PageNamesOfIndex(std::string_view indexText);

// The files of the book in `bookDir`, in payload order; `music` may be empty.
// Throws EBadPackInput.
std::vector<StoredFile> CollectBook(const std::filesystem::path& bookDir, const std::filesystem::path& music);

// The whole content of `path`. Throws EBadPackInput.
std::string ReadWholeFile(const std::filesystem::path& path);

bool IsRegularFile(const std::filesystem::path& path);
