#pragma once

// The sizing handles of a plan object, by the numbers that hit tests answer, the
// plan keeps as its grabbed handle and the pointer shape follows. Each class
// uses its own subset: boxes all eight, lines, ellipses and circles the edges
// (circles the corners too, for the quadrants of their rim).

#include <cstdint>

enum class SizingHandle : std::uint8_t {
    None = 0,  // the object itself, not a handle
    LeftEdge = 1,
    TopLeft = 2,
    TopEdge = 3,
    TopRight = 4,
    RightEdge = 5,
    BottomRight = 6,
    BottomEdge = 7,
    BottomLeft = 8,
    Vertex = 9,  // a vertex of a polygon or polyline
};
