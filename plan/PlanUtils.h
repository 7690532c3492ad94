#pragma once

// PlanUtils: the text encodings of plan values (integers, flags, colours, font
// styles, byte streams, pictures) and the small string, geometry, handle and
// gradient routines that the script reader, the writer and the objects share.

#include "platform/drawing/Forward.h"
#include "platform/drawing/GraphicsObjects.h"
#include "platform/drawing/Rect.h"

#include <QByteArray>
#include <QChar>
#include <QPoint>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>

// Half the side of a sizing handle, the margin by which bounds grow, and part of
// every hit-test tolerance, in pixels.
inline constexpr int HandleSize = 2;

// --- Values the reader cannot use ----------------------------------------------

// Reading a script skips or replaces a value it cannot read, so that a damaged
// page still loads. While a ValueProblemScope lives on this thread, every such
// value is also reported to it: `text` is the value as written (empty when
// there is none), `message` says what the reader made of it. Scopes nest; the
// innermost one hears.
using ValueProblemHandler = std::function<void(QStringView text, const QString& message)>;

class ValueProblemScope {
public:
    explicit ValueProblemScope(ValueProblemHandler handler);
    ~ValueProblemScope();
    ValueProblemScope(const ValueProblemScope&) = delete;
    ValueProblemScope& operator=(const ValueProblemScope&) = delete;

private:
    ValueProblemHandler FHandler;
    ValueProblemScope* FOuter;
    friend void ReportValueProblem(QStringView text, const QString& message);
};

// Tells the innermost scope of this thread, if any.
void ReportValueProblem(QStringView text, const QString& message);

// --- Integers and flags --------------------------------------------------------

// Leading spaces (only ' '), an optional sign, then decimal digits or "$", "x",
// "X", "0x", "0X" and hexadecimal digits of either case; nothing may follow.
// Hexadecimal up to $FFFFFFFF is a 32-bit two's-complement pattern; a "-" negates
// the magnitude written, which must then be at least -2147483648. Text that is
// not empty and not a number is reported (ValueProblemScope).
[[nodiscard]] std::optional<std::int32_t> ReadInteger(QStringView text);
// Plain decimal, "-" for negative values.
[[nodiscard]] QString IntegerToText(std::int32_t value);

// False only for exactly "0". Reports anything but "0" and "1".
[[nodiscard]] bool ReadFlag(QStringView text);
// "1" or "0".
[[nodiscard]] QString FlagToText(bool value);

// --- Colours -------------------------------------------------------------------

// One of the sixteen names (a to z compared upper-cased, not trimmed), else an
// integer, else white (reported when the text is not empty).
[[nodiscard]] TColor TextToColor(QStringView text);
// The name when the value is one of the sixteen, else decimal.
[[nodiscard]] QString ColorToText(TColor color);

// --- Font styles ---------------------------------------------------------------

// "I", "B", "U", "S" for italic, bold, underline, strike-out, in that order.
[[nodiscard]] QString FontStyleToText(TFontStyles style);
[[nodiscard]] QString FontStyleToText(const TFont& font);
// Each capital I, B, U or S anywhere in the text adds its style; all else is ignored.
[[nodiscard]] TFontStyles TextToFontStyle(QStringView text);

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
// Removes every character up to code 32 (spaces, tabs, control characters) from
// both ends, as script lines and picture type names are trimmed. The answer is a
// view into `text`.
[[nodiscard]] QStringView TrimControlsAndSpaces(QStringView text);

// --- Pictures ------------------------------------------------------------------

// "Icon", "Metafile", "GIF", "JPEG" or "Bitmap"; empty without a picture or graphic.
[[nodiscard]] QString GraphicTypeName(const TPicture* picture);
// Loads the stream as the named type ("Bitmap", "Metafile", "Icon", "GIF", "JPEG",
// trimmed, any case) or, for an empty name, as the first type that reads it
// (bitmap, metafile, icon, JPEG, GIF). False, with the picture unchanged, when
// nothing loads; never throws.
bool LoadPictureFromStream(QStringView typeName, TPicture* picture, const QByteArray& stream);
// Why picture data that did not load was refused, when the reason is its size:
// ": it claims W x H pixels, more than the N a picture may have"; else empty.
[[nodiscard]] QString OversizeNote(const QByteArray& stream);
// Type name, ",", transparency "1"/"0", ",", the graphic's file as hex; empty for
// an empty picture. Throws EGraphicError when the graphic cannot be written.
[[nodiscard]] QString PictureToText(const TPicture& picture);
// A picture object's "Graphic" naming a library entry is "%NAME%": the name
// between the signs, or nullopt for anything else (3 characters at least).
[[nodiscard]] std::optional<QString> LibraryReferenceName(const QString& graphic);
[[nodiscard]] QString LibraryReferenceText(const QString& name);

// --- Geometry (pixels) --------------------------------------------------------

// Euclidean distance, truncated toward zero.
[[nodiscard]] int PointDistance(QPoint p1, QPoint p2);
// The rectangle spanned by the two points, ordered, grown by HandleSize on every side.
[[nodiscard]] TRect NormalizeRect(int x1, int y1, int x2, int y2);
// Every side of R moved outward by Margin (inward when negative).
[[nodiscard]] TRect GrowRect(const TRect& r, int margin);
// Right and bottom edges count as inside.
[[nodiscard]] bool PointInRectInclusive(QPoint p, const TRect& r);
// Hit test of the segment AB with tolerance Width + HandleSize.
[[nodiscard]] bool PointNearSegment(QPoint p, QPoint a, QPoint b, int width);
[[nodiscard]] constexpr int IntMin(int a, int b)
{
    return a < b ? a : b;
}
[[nodiscard]] constexpr int IntMax(int a, int b)
{
    return a > b ? a : b;
}

// --- Handles and gradients ----------------------------------------------------

// Four filled 4 x 4 squares centred on the corners of the box, in Color; leaves
// the canvas pen and brush set to Color.
void DrawSelectionHandles(TCanvas& canvas, TColor color, QPoint topLeft, QPoint bottomRight);

// Fills R with Colors bands from StartColor to EndColor. Direction 0 puts the
// start colour at the top, 1 at the bottom, 2 at the left, 3 at the right (other
// values draw as 0). The canvas pen is restored; the brush keeps the last colour.
void GradientFill(
    TCanvas& canvas, const TRect& r, TColor startColor, TColor endColor, std::uint8_t direction, std::uint8_t colors);
// GradientFill clipped to Region; the canvas's own clip is restored afterwards.
void GradientFillRegion(TCanvas& canvas, const TRect& r, const TRegion& region, TColor startColor, TColor endColor,
    std::uint8_t direction, std::uint8_t colors);
