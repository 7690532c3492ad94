/*
 * Inspects the host's libraries without loading them. HighestVersionTag maps a library file
 * read-only and scans its raw bytes for a prefix followed by decimal digits and a zero byte,
 * keeping the largest number found. MinorVersion reads the number after the dot of a version
 * string, so the two numbers can be compared. FindInFolders and HostLibraryFolders supply the file
 * paths to scan.
 */
#include "portable/HostSystem.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int HighestVersionTag(const std::string& file, const std::string& prefix)
{
    // An empty path, as FindInFolders gives when nothing is found, fails here and yields -1.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st { };
    // A zero-length mmap fails, so an empty file is refused before mapping; the mapping stays
    // usable after the descriptor is closed below.
    void* map = ::fstat(fd, &st) == 0 && st.st_size > 0
        ? ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
        : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED)
        return -1;
    const std::string_view bytes(static_cast<const char*>(map), static_cast<std::size_t>(st.st_size));
    int highest = -1;
    // Version names sit in the string table, each ended by a zero byte.
    for (std::size_t at = bytes.find(prefix); at != std::string_view::npos; at = bytes.find(prefix, at + 1)) {
        // Matches are searched from at + 1, so every occurrence is tried, including ones inside
        // longer names.
        const char* digits = bytes.data() + at + prefix.size();
        const char* end = bytes.data() + bytes.size();
        int value = -1;
        // The number must be followed by a zero byte: "GLIBC_2.36\0" gives 36, but "GLIBC_2.3.4"
        // stops at the second dot and is skipped. next < end guards the read when the digits run
        // to the end of the file.
        const auto [next, error] = std::from_chars(digits, end, value);
        if (error == std::errc() && next < end && *next == '\0' && value > highest)
            highest = value;
    }
    ::munmap(map, static_cast<std::size_t>(st.st_size));
    return highest;
}

// "2.36" gives 36, while "2", "2." and "2.36.1" give -1, because the digits must run exactly to
// the end of the string.
int MinorVersion(const std::string& version)
{
    const auto dot = version.find('.');
    int minor = -1;
    if (dot == std::string::npos)
        return -1;
    const auto [end, error] = std::from_chars(version.data() + dot + 1, version.data() + version.size(), minor);
    return error == std::errc() && end == version.data() + version.size() ? minor : -1;
}

std::string FindInFolders(const std::vector<std::string>& folders, const std::string& name)
{
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + name;
        // access checks readability with the real user id, and the first readable folder in list
        // order wins.
        if (::access(path.c_str(), R_OK) == 0)
            return path;
    }
    return {};
}

const std::vector<std::string>& HostLibraryFolders()
{
    // Built once on first call. The multiarch folders come first, so they win over the generic
    // ones when both hold a name.
    static const std::vector<std::string> folders{
        "/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64", "/lib", "/usr/lib"};
    return folders;
}
