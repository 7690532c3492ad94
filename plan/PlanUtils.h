#pragma once

// PlanUtils: the text encodings of plan values (integers, flags, colours, font
// styles, byte streams, pictures) and the small string, geometry, handle and
// gradient routines that the script reader, the writer and the objects share.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <stdexcept>

using TColor = std::int32_t;

// Half the side of a sizing handle, the margin by which bounds grow, and part of
// every hit-test tolerance, in pixels.
inline constexpr int HandleSize = 2;

// Bad integer text where the caller wants an exception rather than an optional.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --- Integers and flags --------------------------------------------------------

// Leading spaces (only ' '), an optional sign, then decimal digits or "$", "x",
// "X", "0x", "0X" and hexadecimal digits of either case; nothing may follow.
// Hexadecimal up to $FFFFFFFF is a 32-bit two's-complement pattern; a "-" negates
// the magnitude written, which must then be at least -2147483648.
[[nodiscard]] std::optional<std::int32_t> ReadInteger(QStringView text);
// As ReadInteger; throws EConvertError naming the text.
[[nodiscard]] std::int32_t ReadIntegerOrThrow(QStringView text);
// Plain decimal, "-" for negative values.
[[nodiscard]] QString IntegerToText(std::int32_t value);

// False only for exactly "0".
[[nodiscard]] bool ReadFlag(QStringView text);
// "1" or "0".
[[nodiscard]] QString FlagToText(bool value);

// --- Colours -------------------------------------------------------------------

// One of the sixteen names (a to z compared upper-cased, not trimmed), else an
// integer, else white.
[[nodiscard]] TColor TextToColor(QStringView text);
// The name when the value is one of the sixteen, else decimal.
[[nodiscard]] QString ColorToText(TColor color);

// --- Byte streams --------------------------------------------------------------

// Two upper-case hexadecimal digits per byte, no separators.
[[nodiscard]] QString StreamToHex(const QByteArray& stream);
// Replaces `stream` by the bytes of the digit pairs of `text`; characters are not
// validated (only upper-case digits read back right) and an odd last one is ignored.
void HexToStream(QStringView text, QByteArray& stream);

// --- Strings -------------------------------------------------------------------

// N copies of C; empty when N <= 0.
[[nodiscard]] QString CharString(QChar c, int n);
// Every occurrence of Find, left to right, without rescanning replacements.
[[nodiscard]] QString ReplaceAll(const QString& s, const QString& find, const QString& replacement);
// The trims remove only the space character (code 32).
[[nodiscard]] QString TrimLeadingSpaces(const QString& s);
[[nodiscard]] QString TrimTrailingSpaces(const QString& s);
[[nodiscard]] QString TrimSpaces(const QString& s);
