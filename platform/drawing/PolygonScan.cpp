#include "platform/drawing/PolygonScan.h"

#include <algorithm>
#include <cstdint>

// Done here rather than through a painter: a page's polygons are either small
// and many (arrowheads), where a painter's set-up costs more than the fill, or
// of many edges, where the painter hands its spans to worker threads. Integer
// arithmetic also keeps the rule exact for any coordinate the canvas accepts.

namespace {

// One non-horizontal edge, walked down the rows whose centres it crosses. The
// crossing of row y's centre line, less half a pixel, is Num / Den; the first
// pixel at or right of the crossing is its ceiling. Both advance by whole
// rows, so no row needs a division.
struct Edge {
    int Top = 0;  // first row crossed
    int Bottom = 0;  // last row crossed
    int Winding = 0;  // +1 going down, -1 going up
    std::int64_t Quotient = 0;  // floor(Num / Den)
    std::int64_t Remainder = 0;  // Num - Quotient * Den, in [0, Den)
    std::int64_t Den = 0;
    std::int64_t StepQuotient = 0;
    std::int64_t StepRemainder = 0;

    [[nodiscard]] std::int64_t Column() const { return Quotient + (Remainder > 0 ? 1 : 0); }

    void Advance()
    {
        Quotient += StepQuotient;
        Remainder += StepRemainder;
        if (Remainder >= Den) {
            Remainder -= Den;
            ++Quotient;
        }
    }
};

std::int64_t FloorDiv(std::int64_t num, std::int64_t den)
{
    std::int64_t q = num / den;
    if ((num % den != 0) && ((num < 0) != (den < 0)))
        --q;
    return q;
}

// The edge from a to b placed at its first row at or below `firstRow`, or
// none when it crosses no row centre there.
bool MakeEdge(QPoint a, QPoint b, int firstRow, Edge& edge)
{
    if (a.y() == b.y())
        return false;
    edge.Winding = 1;
    if (a.y() > b.y()) {
        std::swap(a, b);
        edge.Winding = -1;
    }
    // Row y is crossed when a.y <= y + 0.5 < b.y.
    edge.Top = std::max(a.y(), firstRow);
    edge.Bottom = b.y() - 1;
    if (edge.Top > edge.Bottom)
        return false;
    const std::int64_t dx = std::int64_t(b.x()) - a.x();
    const std::int64_t dy = std::int64_t(b.y()) - a.y();
    // x(y) - 0.5 = (2 a.x dy + (2 (y - a.y) + 1) dx - dy) / (2 dy)
    edge.Den = 2 * dy;
    const std::int64_t num = 2 * std::int64_t(a.x()) * dy + (2 * (std::int64_t(edge.Top) - a.y()) + 1) * dx - dy;
    edge.Quotient = FloorDiv(num, edge.Den);
    edge.Remainder = num - edge.Quotient * edge.Den;
    edge.StepQuotient = FloorDiv(2 * dx, edge.Den);
    edge.StepRemainder = 2 * dx - edge.StepQuotient * edge.Den;
    return true;
}

struct Crossing {
    std::int64_t Column;
    int Winding;
};

}  // namespace

std::vector<PixelSpan> PolygonSpans(const QRect& bounds, std::span<const QPoint> points, TFillMode mode)
{
    std::vector<PixelSpan> spans;
    if (points.size() < 3 || bounds.isEmpty())
        return spans;
    std::vector<Edge> pending;
    pending.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Edge edge;
        if (MakeEdge(points[i], points[(i + 1) % points.size()], bounds.top(), edge) && edge.Top <= bounds.bottom())
            pending.push_back(edge);
    }
    if (pending.empty())
        return spans;
    // Edges start in row order; the last ones to start sit at the back.
    std::sort(pending.begin(), pending.end(), [](const Edge& l, const Edge& r) { return l.Top > r.Top; });

    std::vector<Edge> active;
    std::vector<Crossing> crossings;
    const std::int64_t left = bounds.left();
    const std::int64_t right = std::int64_t(bounds.right()) + 1;
    for (int y = pending.back().Top; y <= bounds.bottom(); ++y) {
        while (!pending.empty() && pending.back().Top == y) {
            active.push_back(pending.back());
            pending.pop_back();
        }
        if (active.empty()) {
            if (pending.empty())
                break;
            y = pending.back().Top - 1;
            continue;
        }
        crossings.clear();
        for (const Edge& edge : active)
            crossings.push_back({edge.Column(), edge.Winding});
        // Kept in the order of the active edges, which changes little from
        // row to row: an insertion sort is near linear here.
        for (std::size_t i = 1; i < crossings.size(); ++i) {
            const Crossing c = crossings[i];
            std::size_t j = i;
            for (; j > 0 && crossings[j - 1].Column > c.Column; --j) {
                crossings[j] = crossings[j - 1];
                std::swap(active[j], active[j - 1]);
            }
            crossings[j] = c;
        }

        int winding = 0;
        std::int64_t start = 0;
        for (const Crossing& c : crossings) {
            const bool wasInside = mode == TFillMode::Winding ? winding != 0 : (winding & 1) != 0;
            winding += c.Winding;
            const bool isInside = mode == TFillMode::Winding ? winding != 0 : (winding & 1) != 0;
            if (!wasInside && isInside) {
                start = c.Column;
            } else if (wasInside && !isInside) {
                const std::int64_t from = std::max(start, left);
                const std::int64_t to = std::min(c.Column, right);
                if (from >= to)
                    continue;
                if (!spans.empty() && spans.back().Y == y && spans.back().Right == from)
                    spans.back().Right = static_cast<int>(to);
                else
                    spans.push_back({y, static_cast<int>(from), static_cast<int>(to)});
            }
        }

        std::erase_if(active, [y](const Edge& edge) { return edge.Bottom == y; });
        for (Edge& edge : active)
            edge.Advance();
    }
    return spans;
}
