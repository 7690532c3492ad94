/*
 * Writes and reads the text list of a runtime's files. Text renders it, and Id hashes exactly that
 * text, so any change of order, mode, size or hash gives a new id. ParseManifest accepts only text
 * in the shape Text writes, with every path safe and used once.
 */
#include "portable/RuntimeManifest.h"

#include "portable/Hash64.h"

#include <charconv>
#include <set>

namespace {

constexpr std::string_view Header = "quirn-runtime 1\n";
constexpr std::size_t MaxPathLength = 512;

// Splits at every single space, so doubled or trailing spaces give empty fields: "f  1" gives "f",
// "", "1", and an empty line gives one empty field, which every check below rejects.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // The path is the last field and may not hold blanks anyway.
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

template <typename T>
bool ParseNumber(std::string_view text, T& value, int base)
{
    if (text.empty())
        return false;
    // True only when the whole text is one number that fits T: "12x", "+5" and out-of-range values
    // fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool IsSafeRelativePath(std::string_view path)
{
    if (path.empty() || path.size() > MaxPathLength)
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        // Empty parts refuse a leading, trailing or doubled slash; the byte test refuses spaces
        // and control characters, which would also break the space-separated manifest line.
        if (part.empty() || part == "." || part == "..")
            return false;
        for (const char c : part) {
            if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f)
                return false;
        }
        if (end == path.size())
            return true;
        start = end + 1;
    }
}

std::string RuntimeManifest::Text() const
{
    std::string text(Header);
    text += "glibc " + Glibc + "\n";
    for (const RuntimeFile& file : Files) {
        char mode[8];
        // Octal after a literal 0, so mode 0755 is written "0755"; eight chars hold any mode up to
        // 0777.
        const auto end = std::to_chars(mode, mode + sizeof mode, file.Mode, 8).ptr;
        text += "f 0" + std::string(mode, end) + " " + std::to_string(file.Size) + " " + HexOf(file.Hash) + " "
            + file.Path + "\n";
    }
    return text;
}

std::string RuntimeManifest::Id() const
{
    return HexOf(HashOf(Text()));
}

std::uint64_t RuntimeManifest::TotalSize() const
{
    std::uint64_t total = 0;
    for (const RuntimeFile& file : Files)
        total += file.Size;
    return total;
}

std::optional<RuntimeManifest> ParseManifest(std::string_view text)
{
    // Because the text ends in a newline, every find below meets one, so end is never npos.
    if (!text.starts_with(Header) || !text.ends_with('\n'))
        return std::nullopt;
    text.remove_prefix(Header.size());
    RuntimeManifest manifest;
    std::set<std::string_view> paths;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const auto fields = Fields(line);
        if (first) {
            if (fields.size() != 2 || fields[0] != "glibc" || fields[1].empty())
                return std::nullopt;
            manifest.Glibc = fields[1];
            first = false;
            continue;
        }
        RuntimeFile file;
        // The hash must be exactly 16 digits, and a mode with bits beyond 0777, such as setuid, is
        // refused.
        if (fields.size() != 5 || fields[0] != "f" || fields[3].size() != 16 || !ParseNumber(fields[1], file.Mode, 8)
            || (file.Mode & ~0777u) != 0 || !ParseNumber(fields[2], file.Size, 10)
            || !ParseNumber(fields[3], file.Hash, 16) || !IsSafeRelativePath(fields[4])
            || !paths.insert(fields[4]).second)
            return std::nullopt;
        file.Path = fields[4];
        manifest.Files.push_back(std::move(file));
    }
    if (first)
        return std::nullopt;
    return manifest;
}
