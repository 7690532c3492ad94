#pragma once
// The runtime as it travels in front of a book's payload:
//
//   manifest text | one zstd frame of every file's contents, in manifest order | footer
//
// Footer (24 bytes): "QRUNTIM1", the manifest size and the compressed size,
// both unsigned 64-bit little-endian. A portable book is the launcher, the
// runtime, then the payload and its trailer: the footer ends right where the
// payload begins, so the runtime is found from the book's own trailer.

#include "portable/RuntimeManifest.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

inline constexpr int RuntimeFooterSize = 24;
inline constexpr char RuntimeFooterMagic[8] = {'Q', 'R', 'U', 'N', 'T', 'I', 'M', '1'};

// Why a book's runtime cannot be used; what() is the message for the reader.
class ERuntime : public std::runtime_error {
public:
    enum class Kind { NotABook, Damaged, NoSpace, CannotWrite };
    ERuntime(Kind kind, const std::string& message) : std::runtime_error(message), FKind(kind) { }
    [[nodiscard]] Kind What() const { return FKind; }

private:
    Kind FKind;
};

struct RuntimeLocation {
    std::uint64_t ManifestOffset = 0;
    std::uint64_t DataOffset = 0;
    std::uint64_t DataSize = 0;
    RuntimeManifest Manifest;
};

// Finds and reads the runtime's manifest in the open book file `fd`. Throws
// ERuntime: NotABook without a payload trailer or runtime footer, Damaged when
// what they announce does not fit the file or the manifest does not read.
RuntimeLocation LocateRuntime(int fd);

// Writes every file of `location` into the empty folder `dirFd`, creating the
// folders on the way, each file with its manifest mode. Throws ERuntime:
// Damaged when the contents do not decompress or do not match the manifest,
// NoSpace or CannotWrite when writing fails.
void UnpackRuntime(int bookFd, const RuntimeLocation& location, int dirFd);

struct RuntimeSource {
    std::string Path;  // the name in the runtime
    std::filesystem::path From;
    unsigned Mode = 0644;
};

// The runtime blob (manifest, compressed contents, footer) of `files`, for
// the build. Throws std::runtime_error when a file cannot be read.
std::string RuntimeBlob(const std::vector<RuntimeSource>& files, const std::string& glibc, int level);
