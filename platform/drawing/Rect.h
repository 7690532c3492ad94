#pragma once

// A rectangle as the drawing calls take it: Right and Bottom are exclusive,
// so the rectangle (0, 0, 4, 4) covers 4 x 4 pixels. QRect's inclusive
// right() is easy to get one pixel wrong; convert only through these helpers.

#include <QPoint>
#include <QRect>

#include <algorithm>

// Drawing coordinates are limited to 28 bits, as on Windows NT, so that sizes
// and bounds computed from them never overflow an int, whatever a script says.
inline constexpr int MaxCoordinate = 1 << 27;
[[nodiscard]] constexpr int ClampCoordinate(int v)
{
    return std::clamp(v, -MaxCoordinate, MaxCoordinate);
}
[[nodiscard]] constexpr QPoint ClampPoint(const QPoint& p)
{
    return {ClampCoordinate(p.x()), ClampCoordinate(p.y())};
}

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) { }

    [[nodiscard]] constexpr int Width() const { return Right - Left; }
    [[nodiscard]] constexpr int Height() const { return Bottom - Top; }
    // True when the rectangle covers no pixel (Right <= Left or Bottom <= Top).
    [[nodiscard]] constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    [[nodiscard]] constexpr QPoint TopLeft() const { return {Left, Top}; }
    [[nodiscard]] constexpr bool Contains(int x, int y) const
    {
        return x >= Left && x < Right && y >= Top && y < Bottom;
    }
    [[nodiscard]] constexpr TRect Translated(int dx, int dy) const
    {
        return {Left + dx, Top + dy, Right + dx, Bottom + dy};
    }
    // Left <= Right and Top <= Bottom.
    [[nodiscard]] constexpr TRect Normalized() const
    {
        return {Left < Right ? Left : Right, Top < Bottom ? Top : Bottom, Left < Right ? Right : Left,
            Top < Bottom ? Bottom : Top};
    }
    // Coordinates limited to MaxCoordinate.
    [[nodiscard]] constexpr TRect Clamped() const
    {
        return {ClampCoordinate(Left), ClampCoordinate(Top), ClampCoordinate(Right), ClampCoordinate(Bottom)};
    }
    // The same pixels as a QRect (coordinates limited to MaxCoordinate first).
    [[nodiscard]] QRect ToQRect() const
    {
        const TRect c = Clamped();
        return QRect(c.Left, c.Top, c.Right - c.Left, c.Bottom - c.Top);
    }
    [[nodiscard]] static TRect FromQRect(const QRect& r)
    {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    constexpr bool operator==(const TRect&) const = default;
};
