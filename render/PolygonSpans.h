#pragma once

// The runs of pixels a polygon covers, row by row: a pixel is inside when its
// centre is (non-zero winding). The polygon blits copy these runs, and a
// turn frame records them to know what it overwrites, so both must come from
// this one walk.

#include <QPoint>
#include <QSize>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

// A block of pixels [Left, Right) x [Top, Bottom).
struct PixelBox {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    [[nodiscard]] bool Empty() const { return Left >= Right || Top >= Bottom; }
};

// The pixels of Dest that a blit of Src placed with Src pixel (SX, SY) on Dest
// pixel (DX, DY) may write: inside Dest, inside the block of Dest's size at
// (DX, DY), and reading inside Src.
[[nodiscard]] inline PixelBox BlitBox(QSize Dest, QSize Src, int DX, int DY, int SX, int SY)
{
    return {std::max({0, DX, DX - SX}), std::max({0, DY, DY - SY}),
        std::min({Dest.width(), DX + Dest.width(), DX - SX + Src.width()}),
        std::min({Dest.height(), DY + Dest.height(), DY - SY + Src.height()})};
}

namespace PolygonSpanDetail {

struct Crossing {
    double X;
    int Direction;  // +1 for an edge going down, -1 going up
};

// Crossings of the polygon's edges with the horizontal line through the pixel
// centres of row y, sorted by x. Vertices lie on whole coordinates and centres
// on halves, so no vertex sits exactly on the line.
inline int RowCrossings(std::span<const QPoint> points, int y, std::span<Crossing> out)
{
    const double yc = y + 0.5;
    int count = 0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const QPoint& p = points[i];
        const QPoint& q = points[(i + 1) % n];
        if ((p.y() < yc) == (q.y() < yc))
            continue;
        const Crossing crossing{p.x() + (yc - p.y()) * (q.x() - p.x()) / (q.y() - p.y()), q.y() > p.y() ? 1 : -1};
        // Insertion in place: a row has a handful of crossings, and a general
        // sort costs more than the whole row's arithmetic.
        int at = count++;
        for (; at > 0 && out[at - 1].X > crossing.X; --at)
            out[at] = out[at - 1];
        out[at] = crossing;
    }
    return count;
}

// First pixel column whose centre is at or right of x.
inline int FirstColumnFrom(double x)
{
    return static_cast<int>(std::ceil(x - 0.5));
}

}  // namespace PolygonSpanDetail

// Calls Visit(y, x0, x1) for every run [x0, x1) of row y that lies inside
// both the polygon and Clip, top row first.
template <typename Visit>
void ForEachPolygonSpan(std::span<const QPoint> Points, const PixelBox& Clip, Visit&& visit)
{
    using namespace PolygonSpanDetail;
    if (Points.size() < 3 || Clip.Empty())
        return;
    const auto [minY, maxY] = std::minmax_element(
        Points.begin(), Points.end(), [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
    const int top = std::max(Clip.Top, minY->y());
    const int bottom = std::min(Clip.Bottom, maxY->y());

    // Four points is the common case; larger polygons get a heap buffer.
    std::array<Crossing, 8> inlineBuffer;
    std::vector<Crossing> heapBuffer;
    std::span<Crossing> crossings(inlineBuffer);
    if (Points.size() > inlineBuffer.size()) {
        heapBuffer.resize(Points.size());
        crossings = heapBuffer;
    }

    for (int y = top; y < bottom; ++y) {
        const int count = RowCrossings(Points, y, crossings);
        int winding = 0;
        for (int i = 0; i + 1 < count; ++i) {
            winding += crossings[i].Direction;
            if (winding == 0)
                continue;
            const int x0 = std::max(Clip.Left, FirstColumnFrom(crossings[i].X));
            const int x1 = std::min(Clip.Right, FirstColumnFrom(crossings[i + 1].X));
            if (x0 < x1)
                visit(y, x0, x1);
        }
    }
}
