#pragma once
// The list of files a runtime holds. It is stored as text in front of the
// compressed file contents:
//
//   quirn-runtime 1
//   glibc 2.36                              the C library the runtime was built against
//   f 0755 SIZE HASH bin/quirn              one line per file, in the order of the contents
//
// HASH is the file's Hash64 in 16 hexadecimal digits. The runtime's id (its
// cache folder's name) is the hash of this text, so it names the contents.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RuntimeFile {
    std::string Path;  // relative, '/'-separated, no "." or ".." component
    unsigned Mode = 0644;
    std::uint64_t Size = 0;
    std::uint64_t Hash = 0;
};

struct RuntimeManifest {
    std::string Glibc;  // "2.36"
    std::vector<RuntimeFile> Files;

    [[nodiscard]] std::string Text() const;
    [[nodiscard]] std::string Id() const;
    [[nodiscard]] std::uint64_t TotalSize() const;
};

// nullopt for anything but a well-formed manifest whose paths are safe and
// unique and whose modes are plain file permissions.
std::optional<RuntimeManifest> ParseManifest(std::string_view text);

// A path that stays inside the folder it is unpacked into.
bool IsSafeRelativePath(std::string_view path);
