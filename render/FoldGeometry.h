#pragma once

// Fold geometry of a page turn. The grabbed corner of the paper is carried to
// the pointer; the fold line is the perpendicular bisector of corner and
// pointer, held just beside the spine when the pointer goes too far. All
// points are in book coordinates (pixels from the book's top-left corner,
// y downward); only the window blits add BookLeft/BookTop.

#include "render/Forward.h"
#include "render/PageCorner.h"

#include <array>

struct FoldPoint {
    double X = 0;
    double Y = 0;
};

// Pt[0] to Pt[8] of a fold:
//   0 paper corner opposite the grabbed one   1 other end of the near edge
//   2 the grabbed corner                      3 outer side's corner on the far edge
//   4 the turned corner                       5 foot of the fold (midpoint of 2 and 4)
//   6 fold meets the near edge                7 fold meets the far edge, or a side
//   8 turned far corner (equal to 7 when 7 lies on a side; otherwise the turn step sets it)
struct FoldPointTable {
    std::array<FoldPoint, 9> Pt{};
};

// Paper rectangle L, T, W, H; pointer X, Y; the grabbed corner. The table
// keeps its values between calls: a call that stops early leaves Pt6 to Pt8
// as the previous call left them, and a corner outside the four leaves the
// table untouched.
void ComputeFold(FoldPointTable& points, int X, int Y, int W, int H, int L, int T, PageCorner Corner);
