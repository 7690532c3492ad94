#pragma once

// The ways the renderer and the navigation turn a real coordinate into a
// pixel. Which one a place uses decides where its pixels land, so each keeps
// its own rule; none may be swapped for another.

#include <cmath>

// The nearest integer, halves to the even neighbour (the default rounding
// mode): 2.5 gives 2, 3.5 gives 4, -0.5 gives 0.
[[nodiscard]] inline int RoundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Trunc(v + 0.5): halves go up for v >= 0, but for negative v this is not
// the nearest integer (-0.7 gives 0, -1.5 gives -1).
[[nodiscard]] inline int TruncPlusHalf(double v)
{
    return static_cast<int>(std::trunc(v + 0.5));
}

// Toward zero, as an integer conversion does: -0.7 gives 0.
[[nodiscard]] inline int TruncToInt(double v)
{
    return static_cast<int>(v);
}

[[nodiscard]] inline int TruncToInt(float v)
{
    return static_cast<int>(v);
}
