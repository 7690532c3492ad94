#pragma once
// Names in a book (index lines, entry names, stored gzip names) are 8-bit
// text in Windows-1252, the code page of the platform books are made for.
// On Linux file names and the author's files are UTF-8, so every name
// crosses between the two here, the same way for the reader and the packer.

#include <optional>
#include <string>
#include <string_view>

// `bytes` read as Windows-1252, as UTF-8. Every byte has a letter: the five
// bytes the code page leaves unassigned become the control characters of
// their own value, as the platform's conversion does, so the round trip is
// exact.
[[nodiscard]] std::string Cp1252ToUtf8(std::string_view bytes);

// `text` (UTF-8) as Windows-1252; nothing when it is not valid UTF-8 or holds
// a character the code page lacks.
[[nodiscard]] std::optional<std::string> Utf8ToCp1252(std::string_view text);

// Whether `text` is valid UTF-8 (overlong forms, surrogates and values past
// U+10FFFF are not).
[[nodiscard]] bool IsValidUtf8(std::string_view text);

// `bytes` (Windows-1252) with every capital letter made small, as the
// platform's file names compare: "Cover" and "COVER" name one file.
[[nodiscard]] std::string Cp1252Lower(std::string_view bytes);
