/*
 * Builds the on-disk fixtures shared by the portable-runtime tests. TempFolder makes a private
 * folder and passes its path to RemoveTree when destroyed. ReadFile and WriteFile move whole files
 * as byte strings. SampleRuntime packs four source files into a runtime blob, and WriteBook lays
 * out launcher bytes, runtime, payload and trailer in one file. The sources that SampleRuntime
 * writes live under the given folder, so that folder must outlive the blob's use.
 */
#include "tests/portable/RuntimeFixture.h"

#include "book/PayloadFormat.h"
#include "portable/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <fcntl.h>

TempFolder::TempFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the folder with
    // mode 0700, so pattern must be a writable buffer and ends up holding the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "quirn-portable-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    FPath = pattern;
}

TempFolder::~TempFolder()
{
    RemoveTree(FPath);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // Parent folders are made first, and an existing file is truncated before the bytes are
    // written.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string SampleRuntime(const std::string& folder)
{
    const std::filesystem::path sources = folder + "/sources";
    // Little that compresses, so that the contents span several blocks.
    std::string big;
    std::uint32_t state = 1;
    // The top byte of each step of a linear congruential sequence gives 300000 bytes, and both
    // "reader" and "two" carry them.
    for (int i = 0; i < 300000; ++i) {
        state = state * 1664525u + 1013904223u;
        big += static_cast<char>(state >> 24);
    }
    WriteFile(sources / "reader", "#!reader " + big);
    WriteFile(sources / "one", "the first library");
    WriteFile(sources / "two", big + "the second library");
    WriteFile(sources / "empty", "");
    // Each entry pairs a path inside the runtime with its source file and permission bits; only
    // the executable under bin/ gets 0755.
    return RuntimeBlob({{"bin/quirn", sources / "reader", 0755}, {"lib/libone.so.1", sources / "one", 0644},
                           {"lib/sub/libtwo.so.2", sources / "two", 0644}, {"lib/empty", sources / "empty", 0644}},
        "2.36", 3);
}

std::size_t CompressedByte(const std::string& runtime)
{
    // Short of the frame's 4-byte checksum, inside its last block.
    return runtime.size() - RuntimeFooterSize - 16;
}

std::string WriteBook(const std::string& folder, const std::string& runtime, const std::string& front)
{
    // The payload is one entry header naming index.ebp with length 5, followed by those 5 bytes;
    // the trailer records the payload's total size.
    const std::string payload = EntryHeaderBytes("index.ebp", 5) + "index";
    const std::string path = folder + "/book";
    WriteFile(path, front + runtime + payload + PayloadTrailerBytes(static_cast<std::uint32_t>(payload.size())));
    return path;
}

int OpenForReading(const std::string& path)
{
    // O_CLOEXEC keeps the descriptor from passing into programs started by exec; the result is -1
    // when the file cannot be opened.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
