/*
 * Converts between Windows-1252 bytes and UTF-8, and folds letter case, without any platform
 * conversion library. Bytes 0x80 to 0x9F go through the table and every other byte is its own code
 * point, so decoding never fails and each byte gives one to three UTF-8 bytes. Encoding first
 * reads a code point with the strict NextCodePoint and then looks up its byte; if either step
 * fails, the whole conversion gives nothing.
 */
#include "book/CodePage1252.h"

#include <array>
#include <cstdint>

namespace {

// Bytes 0x80..0x9F; the others equal their Unicode value.
constexpr std::array<char32_t, 32> HighControlRow = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

char32_t LetterOf(unsigned char byte)
{
    // For example 0x41 gives U+0041 and 0xE9 gives U+00E9; only the 32 bytes of the table differ
    // from their value.
    return byte >= 0x80 && byte < 0xA0 ? HighControlRow[byte - 0x80] : char32_t(byte);
}

std::optional<unsigned char> ByteOf(char32_t letter)
{
    // A code point from 0x80 to 0x9F falls through to the table and gets a byte only where the
    // table holds it, since those bytes otherwise stand for other letters.
    if (letter < 0x80 || (letter >= 0xA0 && letter <= 0xFF))
        return static_cast<unsigned char>(letter);
    for (std::size_t i = 0; i < HighControlRow.size(); ++i) {
        if (HighControlRow[i] == letter)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

// Three bytes at most are enough, because LetterOf yields nothing above U+FFFF.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point at `text[i]`, advancing `i`; nothing for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i)
{
    // The caller guarantees i < text.size().
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int more = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    for (int k = 0; k < more; ++k) {
        if (i >= text.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(text[i++]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // least rejects overlong forms: 0xC0 0xAF decodes to 0x2F, below 0x80, and gives nothing;
    // surrogates and values past U+10FFFF are rejected as well.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return c;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // Only a first guess; a byte can need three UTF-8 bytes, and the string grows as needed.
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes)
        AppendUtf8(out, LetterOf(static_cast<unsigned char>(byte)));
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // NextCodePoint advances i, so the loop has no step of its own.
    for (std::size_t i = 0; i < text.size();) {
        const auto letter = NextCodePoint(text, i);
        if (!letter)
            return std::nullopt;
        const auto byte = ByteOf(*letter);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (!NextCodePoint(text, i))
            return false;
    }
    return true;
}

std::string Cp1252Lower(std::string_view bytes)
{
    std::string out(bytes);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII A-Z and 0xC0 to 0xDE move up by 0x20; 0xD7 (×) is left as it is. 'C' (0x43)
        // becomes 'c' (0x63).
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
            c = static_cast<char>(byte + 0x20);
        else if (byte == 0x8A || byte == 0x8C || byte == 0x8E)  // Š Œ Ž
            c = static_cast<char>(byte + 0x10);
        else if (byte == 0x9F)  // Ÿ
            c = static_cast<char>(0xFF);
    }
    return out;
}
