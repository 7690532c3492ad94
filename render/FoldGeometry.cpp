#include "render/FoldGeometry.h"

#include <cmath>

namespace {

// The line y = m x + c moved (same slope) so that it passes through `fixed`;
// `other` is the point on the other edge, whose x follows the moved line.
double HoldAt(FoldPoint& fixed, FoldPoint& other, double x, double m)
{
    fixed.X = x;
    const double c = fixed.Y - m * fixed.X;
    other.X = (other.Y - c) / m;
    return c;
}

}  // namespace

void ComputeFold(FoldPointTable& points, int X, int Y, int W, int H, int L, int T, PageCorner Corner)
{
    // No corner, no fold: keep the last one.
    if (!IsTurnCorner(Corner))
        return;
    const int corner = static_cast<int>(Corner) - static_cast<int>(PageCorner::BottomRight);
    auto& pt = points.Pt;
    const double l = L;
    const double t = T;
    const double r = static_cast<double>(L) + W;
    const double b = static_cast<double>(T) + H;
    const int s = (L + (L + W)) / 2;  // the spine

    // Opposite corner, near edge's other end, grabbed corner, outer side's far corner.
    static constexpr int Table[4][4][2] = {
        {{0, 0}, {0, 1}, {1, 1}, {1, 0}},  // bottom-right
        {{0, 1}, {0, 0}, {1, 0}, {1, 1}},  // top-right
        {{1, 1}, {1, 0}, {0, 0}, {0, 1}},  // top-left
        {{1, 0}, {1, 1}, {0, 1}, {0, 0}},  // bottom-left
    };
    for (int i = 0; i < 4; ++i) {
        pt[i].X = Table[corner][i][0] ? r : l;
        pt[i].Y = Table[corner][i][1] ? b : t;
    }
    pt[4] = {static_cast<double>(X), static_cast<double>(Y)};
    pt[5] = {(pt[4].X + pt[2].X) / 2, (pt[4].Y + pt[2].Y) / 2};

    // Level with the corner there is no slope to fold along: Pt6 to Pt8 stay.
    if (std::trunc(pt[4].X) == std::trunc(pt[2].X) || std::trunc(pt[4].Y) == std::trunc(pt[2].Y))
        return;

    const double k = (pt[4].Y - pt[2].Y) / (pt[4].X - pt[2].X);
    const double m = -1 / k;
    double c = pt[5].Y - m * pt[5].X;
    pt[6] = {(pt[1].Y - c) / m, pt[1].Y};
    pt[7] = {(pt[0].Y - c) / m, pt[0].Y};

    // The fold may not cross the spine: hold it one pixel beside it, keeping the
    // slope, and mirror the grabbed corner in the held fold.
    const double spine = s;
    bool held = false;
    if (TurnsForward(Corner)) {
        if (spine > pt[6].X || spine > pt[7].X) {
            if (spine > pt[6].X && pt[6].X < pt[7].X)
                c = HoldAt(pt[6], pt[7], s + 1, m);
            else
                c = HoldAt(pt[7], pt[6], s + 1, m);
            held = true;
        }
    } else if (spine < pt[6].X || spine < pt[7].X) {
        if (spine < pt[6].X && pt[6].X > pt[7].X)
            c = HoldAt(pt[6], pt[7], s - 1, m);
        else
            c = HoldAt(pt[7], pt[6], s - 1, m);
        held = true;
    }
    if (held) {
        const double b0 = pt[2].Y + pt[2].X / m;  // the corner's perpendicular: y = -x / m + b0
        pt[5].X = (b0 - c) / (1 / m + m);
        pt[5].Y = m * pt[5].X + c;
        pt[4] = {2 * pt[5].X - pt[2].X, 2 * pt[5].Y - pt[2].Y};
        c = pt[7].Y - m * pt[7].X;
    }

    // A fold leaving through a side ends there, and the flap is a triangle.
    if (pt[7].X < l) {
        pt[7] = {l, m * l + c};
        pt[8] = pt[7];
    } else if (pt[7].X > r) {
        pt[7] = {r, m * r + c};
        pt[8] = pt[7];
    }
}
