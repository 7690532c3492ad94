/*
 * Keeps one column run per row. The Widen methods only grow a run to the hull of old and new
 * columns, filling any gap between them, while Remove and Cover may shrink or replace a run and
 * drop the shorter piece. Row-level changes ignore rows outside [0, Rows()) and empty ranges, but
 * columns are never clamped. Reset sets the row count.
 */
#include "render/RowRuns.h"

#include "render/PolygonSpans.h"

#include <algorithm>
#include <cmath>
#include <limits>

void RowRuns::Reset(int rows)
{
    // A negative count leaves no rows.
    FRuns.assign(static_cast<size_t>(std::max(rows, 0)), Run{});
}

void RowRuns::WidenToBox(const PixelBox& box)
{
    if (box.Empty())
        return;
    for (int y = std::max(box.Top, 0); y < std::min(box.Bottom, Rows()); ++y)
        Widen(y, box.Left, box.Right);
}

void RowRuns::Widen(int y, int begin, int end)
{
    if (y < 0 || y >= Rows() || begin >= end)
        return;
    Run& run = FRuns[static_cast<size_t>(y)];
    if (run.Empty())
        run = {begin, end};
    else
        run = {std::min(run.Begin, begin), std::max(run.End, end)};
}

void RowRuns::WidenByPolygon(std::span<const QPoint> points, int margin)
{
    if (points.empty())
        return;
    const auto [minY, maxY] = std::minmax_element(
        points.begin(), points.end(), [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
    // One row beyond the margin on each side is visited; a row whose band meets no edge is skipped
    // at the a > b test.
    const int first = std::max(0, minY->y() - margin - 1);
    const int last = std::min(Rows() - 1, maxY->y() + margin + 1);
    const size_t n = points.size();
    for (int y = first; y <= last; ++y) {
        // The polygon's extent within the band of heights whose points lie
        // within the margin of this row's pixel centres: its extreme points
        // lie on edges, so each edge clipped to the band gives them.
        const double ya = y + 0.5 - margin;
        const double yb = y + 0.5 + margin;
        double a = std::numeric_limits<double>::max();
        double b = std::numeric_limits<double>::lowest();
        for (size_t i = 0; i < n; ++i) {
            const QPoint& p = points[i];
            const QPoint& q = points[(i + 1) % n];
            // A horizontal edge has no t range to clip, so it counts whole when its height lies in
            // the band.
            if (p.y() == q.y()) {
                if (p.y() >= ya && p.y() <= yb) {
                    a = std::min({a, double(p.x()), double(q.x())});
                    b = std::max({b, double(p.x()), double(q.x())});
                }
                continue;
            }
            const double dy = q.y() - p.y();
            // t0 and t1 are where the edge meets the band's bounds; once clamped to [0, 1], an
            // empty range means the edge misses the band.
            double t0 = (ya - p.y()) / dy;
            double t1 = (yb - p.y()) / dy;
            if (t0 > t1)
                std::swap(t0, t1);
            t0 = std::max(t0, 0.0);
            t1 = std::min(t1, 1.0);
            if (t0 > t1)
                continue;
            const double x0 = p.x() + t0 * (q.x() - p.x());
            const double x1 = p.x() + t1 * (q.x() - p.x());
            a = std::min({a, x0, x1});
            b = std::max({b, x0, x1});
        }
        // Example for the widening below: a = 10, b = 20 and margin 2 give columns [7, 23), which
        // are the needed columns 8 to 21 plus one spare on each side.
        if (a > b)
            continue;
        // Centres x + 0.5 within [a - margin, b + margin], with a pixel to
        // spare on each side against rounding.
        Widen(y, static_cast<int>(std::floor(a - margin - 0.5)), static_cast<int>(std::ceil(b + margin - 0.5)) + 1);
    }
}

void RowRuns::WidenBy(const RowRuns& other)
{
    // Rows past the shorter of the two are left alone, and empty runs of other change nothing.
    const int rows = std::min(Rows(), other.Rows());
    for (int y = 0; y < rows; ++y) {
        const Run run = other.FRuns[static_cast<size_t>(y)];
        Widen(y, run.Begin, run.End);
    }
}

void RowRuns::Remove(const RowRuns& other)
{
    const int rows = std::min(Rows(), other.Rows());
    for (int y = 0; y < rows; ++y) {
        Run& run = FRuns[static_cast<size_t>(y)];
        const Run cut = other.FRuns[static_cast<size_t>(y)];
        if (run.Empty() || cut.Empty() || cut.End <= run.Begin || run.End <= cut.Begin)
            continue;
        // For example, run [0, 10) less cut [3, 5) gives [0, 3) and [5, 10), so the latter is
        // kept. A tie keeps the first piece, and a cut spanning the whole run leaves it empty.
        const Run before{run.Begin, std::max(run.Begin, cut.Begin)};
        const Run after{std::min(run.End, cut.End), run.End};
        run = before.End - before.Begin >= after.End - after.Begin ? before : after;
    }
}

QRect RowRuns::Bounds() const
{
    // A null QRect united with a row's rectangle gives that rectangle, so the result stays null
    // only when every run is empty.
    QRect bounds;
    for (int y = 0; y < Rows(); ++y) {
        const Run run = FRuns[static_cast<size_t>(y)];
        if (!run.Empty())
            bounds = bounds.united(QRect(run.Begin, y, run.End - run.Begin, 1));
    }
    return bounds;
}

void RowRuns::Cover(int y, int begin, int end)
{
    if (y < 0 || y >= Rows() || begin >= end)
        return;
    Run& run = FRuns[static_cast<size_t>(y)];
    // Touching counts as joined: [0, 4) covered by [4, 6) becomes [0, 6). By contrast, [5, 20)
    // leaves a gap and, being longer, replaces the run; a tie keeps the old run.
    if (run.Empty() || (begin <= run.End && run.Begin <= end))
        Widen(y, begin, end);
    else if (end - begin > run.End - run.Begin)
        run = {begin, end};
}
