#pragma once

// The corners of the open book a sheet is turned by, numbered as the book
// window numbers them. Corners 1 and 2 turn forward (to the next spread),
// 3 and 4 backward.

#include <cstdint>

// The side of the square at each corner of the open book in which a press
// grabs that corner, in pixels.
inline constexpr int CornerSquareSize = 80;

enum class PageCorner : std::uint8_t {
    None = 0,
    BottomRight = 1,
    TopRight = 2,
    TopLeft = 3,
    BottomLeft = 4,
};

[[nodiscard]] constexpr bool IsTurnCorner(PageCorner corner)
{
    return corner >= PageCorner::BottomRight && corner <= PageCorner::BottomLeft;
}

[[nodiscard]] constexpr bool TurnsForward(PageCorner corner)
{
    return corner == PageCorner::BottomRight || corner == PageCorner::TopRight;
}

[[nodiscard]] constexpr bool TurnsBackward(PageCorner corner)
{
    return corner == PageCorner::TopLeft || corner == PageCorner::BottomLeft;
}
