#pragma once
// A private temporary folder, and a small portable "book" in it: a runtime of
// a few files followed by a payload and its trailer, as quirn-pack writes one.

#include "portable/RuntimeArchive.h"

#include <filesystem>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The runtime blob of a few files (one executable under bin/, two in a
// sub-folder, an empty one), written from sources under `folder`.
std::string SampleRuntime(const std::string& folder);

// The position of a byte inside the compressed contents of `runtime`.
std::size_t CompressedByte(const std::string& runtime);

// A book file: `front` (launcher bytes), then `runtime`, then a payload and
// its trailer. Returns its path.
std::string WriteBook(const std::string& folder, const std::string& runtime, const std::string& front = "#launcher#");

// Opens `path` for reading; the descriptor is closed by the caller.
int OpenForReading(const std::string& path);
