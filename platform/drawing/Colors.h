#pragma once

// Colours as scripts store them (TColor) and their conversion to Qt's QRgb.
// An RGB colour keeps red in the low byte ($0000FF is red, $FF0000 blue); a
// value whose high byte is $FF names a system colour, converted through a fixed
// table of the classic Windows defaults so that books look the same everywhere.

#include "platform/drawing/Forward.h"

#include <QColor>
#include <QRgb>

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;  // the book window's see-through grey
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;  // "no colour", as the class library spells it
inline constexpr TColor SeeThroughGrey = clGray;

// System colours: $FF000000 plus the index.
inline constexpr TColor SystemColorBase = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clScrollBar = SystemColorBase | 0;
inline constexpr TColor clBackground = SystemColorBase | 1;
inline constexpr TColor clActiveCaption = SystemColorBase | 2;
inline constexpr TColor clInactiveCaption = SystemColorBase | 3;
inline constexpr TColor clMenu = SystemColorBase | 4;
inline constexpr TColor clWindow = SystemColorBase | 5;
inline constexpr TColor clWindowFrame = SystemColorBase | 6;
inline constexpr TColor clMenuText = SystemColorBase | 7;
inline constexpr TColor clWindowText = SystemColorBase | 8;
inline constexpr TColor clCaptionText = SystemColorBase | 9;
inline constexpr TColor clActiveBorder = SystemColorBase | 10;
inline constexpr TColor clInactiveBorder = SystemColorBase | 11;
inline constexpr TColor clAppWorkSpace = SystemColorBase | 12;
inline constexpr TColor clHighlight = SystemColorBase | 13;
inline constexpr TColor clHighlightText = SystemColorBase | 14;
inline constexpr TColor clBtnFace = SystemColorBase | 15;
inline constexpr TColor clBtnShadow = SystemColorBase | 16;
inline constexpr TColor clGrayText = SystemColorBase | 17;
inline constexpr TColor clBtnText = SystemColorBase | 18;
inline constexpr TColor clInactiveCaptionText = SystemColorBase | 19;
inline constexpr TColor clBtnHighlight = SystemColorBase | 20;
inline constexpr TColor cl3DDkShadow = SystemColorBase | 21;
inline constexpr TColor cl3DLight = SystemColorBase | 22;
inline constexpr TColor clInfoText = SystemColorBase | 23;
inline constexpr TColor clInfoBk = SystemColorBase | 24;

// Builds a colour from its channels (each taken mod 256).
[[nodiscard]] constexpr TColor RGBToColor(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
[[nodiscard]] constexpr int GetRValue(TColor c)
{
    return c & 0xFF;
}
[[nodiscard]] constexpr int GetGValue(TColor c)
{
    return (c >> 8) & 0xFF;
}
[[nodiscard]] constexpr int GetBValue(TColor c)
{
    return (c >> 16) & 0xFF;
}
[[nodiscard]] constexpr bool IsSystemColor(TColor c)
{
    return (static_cast<std::uint32_t>(c) >> 24) == 0xFF;
}

// The RGB value of a colour: system colours through the fixed table (an index
// outside it gives black), other values with the high byte dropped.
[[nodiscard]] TColor ColorToRGB(TColor color);
// Opaque QRgb / QColor of a colour (system colours converted first).
[[nodiscard]] QRgb ToQRgb(TColor color);
[[nodiscard]] QColor ToQColor(TColor color);
// The colour of a QRgb; alpha is ignored.
[[nodiscard]] TColor FromQRgb(QRgb rgb);
[[nodiscard]] TColor FromQColor(const QColor& color);
