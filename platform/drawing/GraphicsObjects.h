#pragma once

// Pen, brush and font: plain values that objects copy into a canvas before
// drawing. Each enumerator keeps the number that scripts store for it.

#include "platform/drawing/Colors.h"
#include "platform/drawing/Forward.h"

#include <QFlags>
#include <QString>

#include <memory>
#include <optional>

enum class TPenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Clear = 5, InsideFrame = 6 };

// How the pen (and the interior of a filled shape) combines with the pixels
// under it; P is the pen or brush colour, D the destination.
enum class TPenMode {
    Black = 0,  // 0
    White = 1,  // 1
    Nop = 2,  // D: draws nothing
    Not = 3,  // ~D
    Copy = 4,  // P
    NotCopy = 5,  // ~P
    MergePenNot = 6,  // P | ~D
    MaskPenNot = 7,  // P & ~D
    MergeNotPen = 8,  // ~P | D
    MaskNotPen = 9,  // ~P & D
    Merge = 10,  // P | D
    NotMerge = 11,  // ~(P | D)
    Mask = 12,  // P & D
    NotMask = 13,  // ~(P & D)
    Xor = 14,  // P ^ D
    NotXor = 15,  // ~(P ^ D)
};

enum class TBrushStyle {
    Solid = 0,
    Clear = 1,
    Horizontal = 2,
    Vertical = 3,
    FDiagonal = 4,  // top-left to bottom-right
    BDiagonal = 5,  // bottom-left to top-right
    Cross = 6,
    DiagCross = 7,
};

// The enumeration value of an ordinal read from a script; nullopt when out of range.
[[nodiscard]] std::optional<TPenStyle> PenStyleFromOrdinal(int ordinal);
[[nodiscard]] std::optional<TPenMode> PenModeFromOrdinal(int ordinal);
[[nodiscard]] std::optional<TBrushStyle> BrushStyleFromOrdinal(int ordinal);

class TPen {
public:
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    [[nodiscard]] TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle style) { FStyle = style; }
    [[nodiscard]] TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode mode) { FMode = mode; }
    // Width in pixels; values below 1 draw as 1.
    [[nodiscard]] int Width() const { return FWidth; }
    void SetWidth(int width) { FWidth = width; }
    bool operator==(const TPen&) const = default;

private:
    TColor FColor = clBlack;
    TPenStyle FStyle = TPenStyle::Solid;
    TPenMode FMode = TPenMode::Copy;
    int FWidth = 1;
};

class TBrush {
public:
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    [[nodiscard]] TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style) { FStyle = style; }
    // A pattern bitmap tiled from the device origin; it takes precedence over
    // Style and Color while set. The brush shares it; nullptr removes it.
    [[nodiscard]] const TBitmap* Bitmap() const { return FBitmap.get(); }
    [[nodiscard]] const std::shared_ptr<const TBitmap>& SharedBitmap() const { return FBitmap; }
    void SetBitmap(std::shared_ptr<const TBitmap> bitmap) { FBitmap = std::move(bitmap); }
    bool operator==(const TBrush&) const = default;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::Solid;
    std::shared_ptr<const TBitmap> FBitmap;
};

enum class TFontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

inline constexpr int DEFAULT_CHARSET = 1;

class TFont {
public:
    [[nodiscard]] const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    // Character set number as scripts carry it: picks the code page that text
    // in this font is decoded with (CodePages.h) and, for CJK sets, a face with their letters.
    [[nodiscard]] int Charset() const { return FCharset; }
    void SetCharset(int charset) { FCharset = charset; }
    // Size in points at 96 dots per inch (the pixel height is Size x 96 / 72).
    [[nodiscard]] int Size() const { return FSize; }
    void SetSize(int size) { FSize = size; }
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    [[nodiscard]] TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style) { FStyle = style; }
    // Angle of the baseline in tenths of a degree, counter-clockwise.
    [[nodiscard]] int Escapement() const { return FEscapement; }
    void SetEscapement(int tenthsOfDegree) { FEscapement = tenthsOfDegree; }
    bool operator==(const TFont&) const = default;

private:
    QString FName = QStringLiteral("MS Sans Serif");
    int FCharset = DEFAULT_CHARSET;
    int FSize = 8;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    int FEscapement = 0;
};
