#pragma once
// Builds a book program: the reader followed by the book's payload and its
// trailer. Scripts are stored as gzip members NAME.ebp whose FNAME is
// NAME.seb; files of extra/ are stored as they are.

#include "book/Forward.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct PackInput {
    std::filesystem::path Reader;  // the reader program, already found
    std::filesystem::path Music;  // empty: no background music
    std::filesystem::path Out;
    std::filesystem::path BookDir;
    // How a spread's script is stored, given its file and the file's bytes;
    // unset: as it is. May throw EBadPackInput.
    std::function<std::string(const std::filesystem::path& script, std::string bytes)> PageScript = {};
};

// The payload of `files` (entries one after another) followed by its trailer.
// Throws EBadPackInput when it outgrows the 32-bit payload size.
std::string PayloadOf(const std::vector<StoredFile>& files);

// Checks every input, then writes `Out` as the reader with the payload
// appended, executable. Throws EBadPackInput for bad input and
// std::runtime_error when writing fails; `Out` is then left as it was.
void PackBook(const PackInput& input);
