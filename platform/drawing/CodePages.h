#pragma once

// Text as its author typed it: a script keeps 8-bit bytes, and what letters
// they are depends on the code page that the font's character set selects.

#include <QByteArrayView>
#include <QString>

// `bytes` decoded with the Windows code page of character set `charset`
// (0 and 1 Windows-1252, 128 Shift-JIS, 204 Windows-1251, ...). A character
// set the table does not know, or whose converter the library lacks, decodes
// as Windows-1252; the symbol set (2) keeps each byte as the code the symbol
// font maps. Bytes that are no letter of the code page become U+FFFD.
[[nodiscard]] QString DecodeCharsetText(QByteArrayView bytes, int charset);
