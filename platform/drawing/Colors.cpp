#include "platform/drawing/Colors.h"

#include <array>

namespace {

// The classic Windows default scheme, so system colours render the same on
// every machine (a book must not change with the desktop theme).
constexpr std::array<TColor, 31> SystemColors = {
    RGBToColor(192, 192, 192),  // scroll bar
    RGBToColor(0, 128, 128),  // desktop background
    RGBToColor(0, 0, 128),  // active caption
    RGBToColor(128, 128, 128),  // inactive caption
    RGBToColor(192, 192, 192),  // menu
    RGBToColor(255, 255, 255),  // window
    RGBToColor(0, 0, 0),  // window frame
    RGBToColor(0, 0, 0),  // menu text
    RGBToColor(0, 0, 0),  // window text
    RGBToColor(255, 255, 255),  // caption text
    RGBToColor(192, 192, 192),  // active border
    RGBToColor(192, 192, 192),  // inactive border
    RGBToColor(128, 128, 128),  // application workspace
    RGBToColor(0, 0, 128),  // highlight
    RGBToColor(255, 255, 255),  // highlight text
    RGBToColor(192, 192, 192),  // button face
    RGBToColor(128, 128, 128),  // button shadow
    RGBToColor(128, 128, 128),  // grey text
    RGBToColor(0, 0, 0),  // button text
    RGBToColor(192, 192, 192),  // inactive caption text
    RGBToColor(255, 255, 255),  // button highlight
    RGBToColor(0, 0, 0),  // 3D dark shadow
    RGBToColor(223, 223, 223),  // 3D light
    RGBToColor(0, 0, 0),  // tooltip text
    RGBToColor(255, 255, 225),  // tooltip background
    RGBToColor(0, 0, 0),  // (unused index)
    RGBToColor(0, 0, 255),  // hot-tracked item
    RGBToColor(16, 132, 208),  // active caption gradient
    RGBToColor(181, 181, 181),  // inactive caption gradient
    RGBToColor(0, 0, 128),  // menu highlight
    RGBToColor(192, 192, 192),  // menu bar
};

}  // namespace

TColor ColorToRGB(TColor color)
{
    if (IsSystemColor(color)) {
        const unsigned index = static_cast<unsigned>(color) & 0xFFu;
        return index < SystemColors.size() ? SystemColors[index] : clBlack;
    }
    return color & 0xFFFFFF;
}

QRgb ToQRgb(TColor color)
{
    const TColor c = ColorToRGB(color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

QColor ToQColor(TColor color)
{
    return QColor(ToQRgb(color));
}

TColor FromQRgb(QRgb rgb)
{
    return RGBToColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

TColor FromQColor(const QColor& color)
{
    return FromQRgb(color.rgb());
}
