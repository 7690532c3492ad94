#include "render/rotate_bitmap.h"

#include "platform/Bitmap.h"
#include "platform/Dialogs.h"
#include "render/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

constexpr int PixelBytes = 3;

// The first and last index of `walk` whose point, moved by (x0, y0), lies
// inside `box`. Along a digital line x and y are each monotone, so the points
// inside form one run, and each bound of the box cuts the walk once: four
// binary searches find the run. Answers lo > hi when none is inside.
template <typename Walk>
std::pair<size_t, size_t> InsideRun(const Walk& walk, int x0, int y0, const QRect& box)
{
    if (walk.empty())
        return {1, 0};
    size_t lo = 0;
    size_t hi = walk.size();  // one past the last
    // Narrows [lo, hi) to the points whose coordinate `of` lies in [from, to).
    const auto narrow = [&](auto of, int from, int to) {
        const bool rising = of(walk.back()) >= of(walk.front());
        const auto begin = walk.begin();
        const auto end = walk.end();
        if (rising) {
            lo = std::max(lo, size_t(std::partition_point(begin, end, [&](const auto& p) { return of(p) < from; }) - begin));
            hi = std::min(hi, size_t(std::partition_point(begin, end, [&](const auto& p) { return of(p) < to; }) - begin));
        } else {
            lo = std::max(lo, size_t(std::partition_point(begin, end, [&](const auto& p) { return of(p) >= to; }) - begin));
            hi = std::min(hi, size_t(std::partition_point(begin, end, [&](const auto& p) { return of(p) >= from; }) - begin));
        }
    };
    narrow([&](const auto& p) { return x0 + p.X; }, box.left(), box.right() + 1);
    narrow([&](const auto& p) { return y0 + p.Y; }, box.top(), box.bottom() + 1);
    if (lo >= hi)
        return {1, 0};
    return {lo, hi - 1};
}

}  // namespace

TStretchBitmap::TStretchBitmap() : TStretchBitmap([](const QString& text) { ShowMessageBox(text); }) {}

TStretchBitmap::TStretchBitmap(ErrorReport report) : FReport(std::move(report))
{
    SourcePlane.AllowSkew = false;
    TargetPlane.AllowSkew = true;
}

bool TStretchBitmap::Fail(const QString& text)
{
    if (FReport)
        FReport(text);
    return false;
}

bool TStretchBitmap::Rotate(float Angle)
{
    if (Source) {
        const double r = Angle * std::numbers::pi / 180.0;
        const double s = std::sin(r);
        const double c = std::cos(r);
        const int w1 = Source->Width() - 1;
        const int h1 = Source->Height() - 1;
        SourcePlane.Origin = {0, 0};
        SourcePlane.XEnd = {w1, 0};
        SourcePlane.YEnd = {0, h1};
        TargetPlane.Origin = {0, 0};
        // Trunc(v + 0.5), not the nearest integer: the placement of the turned
        // sheet relies on exactly this rounding.
        TargetPlane.XEnd = {TruncPlusHalf(w1 * c), TruncPlusHalf(w1 * s)};
        TargetPlane.YEnd = {-TruncPlusHalf(h1 * s), TruncPlusHalf(h1 * c)};
    }
    return Execute();
}

bool TStretchBitmap::Execute()
{
    if (!Source)
        return Fail(QStringLiteral("No source bitmap."));
    if (!Target)
        return Fail(QStringLiteral("No target bitmap."));
    if (Source == Target)
        return Fail(QStringLiteral("Source and Target bitmaps cannot be the same."));
    if (Source->PixelFormat() != TPixelFormat::Bit24 || Target->PixelFormat() != TPixelFormat::Bit24)
        return Fail(QStringLiteral("Both bitmaps must be 24bit."));
    SourcePlane.AllowSkew = false;
    TargetPlane.AllowSkew = true;
    if (!CheckPlane(SourcePlane))
        return false;
    const auto inSource = [&](const QPoint& p) {
        return p.x() >= 0 && p.x() < Source->Width() && p.y() >= 0 && p.y() < Source->Height();
    };
    if (!inSource(SourcePlane.Origin) || !inSource(SourcePlane.XEnd) || !inSource(SourcePlane.YEnd))
        return Fail(QStringLiteral("Source plane out of bitmap bounds."));

    FitTarget();

    Work.SourceOriginX = SourcePlane.Origin.x();
    Work.SourceOriginY = SourcePlane.Origin.y();
    Work.SourceXEndX = SourcePlane.XEnd.x();
    Work.SourceYEndY = SourcePlane.YEnd.y();
    Work.SpanX = Work.SourceXEndX - Work.SourceOriginX;
    Work.SpanY = Work.SourceYEndY - Work.SourceOriginY;
    Work.TargetOrigin = TargetPlane.Origin;
    Work.TargetXEnd = TargetPlane.XEnd;
    Work.TargetYEnd = TargetPlane.YEnd;

    const QRect whole(0, 0, Target->Width(), Target->Height());
    if (const QRect written = TargetClip.isEmpty() ? whole : TargetClip.intersected(whole); !written.isEmpty()) {
        const qsizetype left = static_cast<qsizetype>(written.left()) * PixelBytes;
        const size_t bytes = static_cast<size_t>(written.width()) * PixelBytes;
        uchar* first = Target->ScanLine(written.top()) + left;
        for (int x = 0; x < written.width(); ++x) {
            first[PixelBytes * x] = static_cast<uchar>(GetRValue(FillColor));
            first[PixelBytes * x + 1] = static_cast<uchar>(GetGValue(FillColor));
            first[PixelBytes * x + 2] = static_cast<uchar>(GetBValue(FillColor));
        }
        for (int y = written.top() + 1; y <= written.bottom(); ++y)
            std::memcpy(Target->ScanLine(y) + left, first, bytes);
    }

    if (!MapPlanes(*Source, *Target, Work))
        return false;
    FailColumn = 0;
    FailRow = 0;
    return true;
}

bool TStretchBitmap::CheckPlane(const StretchPlane& Plane)
{
    if (!Plane.AllowSkew && (Plane.XEnd.y() != Plane.Origin.y() || Plane.YEnd.x() != Plane.Origin.x()))
        return Fail(QStringLiteral("Othogonal plane not properly set."));
    return true;
}

void TStretchBitmap::FitTarget()
{
    StretchPlane& p = TargetPlane;
    const QPoint fourth = p.XEnd + p.YEnd - p.Origin;
    const int minX = std::min({p.Origin.x(), p.XEnd.x(), p.YEnd.x(), fourth.x()});
    const int maxX = std::max({p.Origin.x(), p.XEnd.x(), p.YEnd.x(), fourth.x()});
    const int minY = std::min({p.Origin.y(), p.XEnd.y(), p.YEnd.y(), fourth.y()});
    const int maxY = std::max({p.Origin.y(), p.XEnd.y(), p.YEnd.y(), fourth.y()});
    const QPoint shift(minX, minY);
    p.Origin -= shift;
    p.XEnd -= shift;
    p.YEnd -= shift;
    if (AutoSize && Target) {
        const int w = maxX - minX + 1;
        const int h = maxY - minY + 1;
        if (Target->Width() != w || Target->Height() != h) {
            Target->SetSize(0, 0);  // the fill overwrites everything: keep no old rows
            Target->SetSize(w, h);
        }
    }
}

bool TStretchBitmap::MapPlanes(const TBitmap& Source, TBitmap& Target, StretchWork& Work)
{
    Work.TargetWidth = Target.Width();
    Work.TargetHeight = Target.Height();
    BuildSteps(Work.TargetOrigin.x(), Work.TargetOrigin.y(), Work.TargetXEnd.x(), Work.TargetXEnd.y(), Work.SpanX,
               Work.Columns);
    BuildSteps(Work.TargetOrigin.x(), Work.TargetOrigin.y(), Work.TargetYEnd.x(), Work.TargetYEnd.y(), Work.SpanY,
               Work.Rows);
    return TransferPixels(Source, Target, Work);
}

void TStretchBitmap::BuildSteps(int X0, int Y0, int X1, int Y1, int Span, std::vector<StepEntry>& Table)
{
    const int ax = std::abs(X1 - X0) + 1;
    const int ay = std::abs(Y1 - Y0) + 1;
    const int sx = X1 < X0 ? -1 : 1;
    const int sy = Y1 < Y0 ? -1 : 1;
    const bool xMajor = ax >= ay;
    const int n = xMajor ? ax : ay;
    const int m = xMajor ? ay : ax;
    Table.resize(static_cast<size_t>(n));

    // Bresenham: one major step per point, a minor step whenever the error
    // passes the point count.
    Table[0] = {0, 0, 0};
    int err = m >> 1;
    for (int i = 1; i < n; ++i) {
        bool minor = false;
        err += m;
        if (err >= n) {
            minor = true;
            err -= n;
        }
        Table[i].Dx = xMajor ? sx : (minor ? sx : 0);
        Table[i].Dy = xMajor ? (minor ? sy : 0) : sy;
    }

    // Source coordinates 0..Span spread over the n points the same way. A line
    // of one point samples the start (it has no steps to spread a span over).
    const int last = n - 1;
    int q = 0;
    int r = 0;
    int d = 1;
    err = 0;
    if (last >= Span) {
        r = Span + 1;
        d = last + 1;
        err = (Span + 1) >> 1;
    } else if (last > 0) {
        q = Span / last;
        r = Span % last;
        d = last;
        err = last >> 1;
    }
    int acc = 0;
    for (StepEntry& entry : Table) {
        entry.Src = acc;
        err += r;
        acc += q;
        if (err >= d) {
            ++acc;
            err -= d;
        }
    }
}

// Aligned to a cache line: otherwise the speed of the plane mapping's inner
// loop follows wherever the linker happens to place this function (up to a
// tenth of a turn frame between two builds of the same code).
[[gnu::aligned(64)]] bool TStretchBitmap::TransferPixels(const TBitmap& Source, TBitmap& Target,
                                                         const StretchWork& Work)
{
    const int tw = Work.TargetWidth;
    const int th = Work.TargetHeight;
    const auto& columns = Work.Columns;
    const auto& rows = Work.Rows;
    if (tw <= 0 || th <= 0 || columns.empty() || rows.empty())
        return true;

    // Source coordinates never decrease along a line, so the last entries hold
    // the largest: check the source reads once, before any write.
    const int lastColumn = Work.SourceOriginX + columns.back().Src;
    const int lastRow = Work.SourceOriginY + rows.back().Src;
    if (Work.SourceOriginX < 0 || Work.SourceOriginY < 0 || lastColumn >= Source.Width() ||
        lastRow >= Source.Height()) {
        FailColumn = columns.back().Src;
        FailRow = rows.back().Src;
        Beep();
        return false;
    }

    const QRect whole(0, 0, tw, th);
    const QRect written = TargetClip.isEmpty() ? whole : TargetClip.intersected(whole);
    if (written.isEmpty())
        return true;

    const uchar* sourceBits = Source.ScanLine(0);
    const qsizetype sourceStride = Source.BytesPerLine();
    uchar* targetBits = Target.ScanLine(0);
    const qsizetype targetStride = Target.BytesPerLine();
    const qsizetype sourceLeft = static_cast<qsizetype>(Work.SourceOriginX) * PixelBytes;

    // The walk along the column table, relative to its start. A hole lies half
    // a diagonal step of the row table back and half a diagonal step of the
    // column table back from a main point: the signs are fixed per line, so
    // the hole positions are fixed too.
    int rowDx = 0;
    int rowDy = 0;
    for (const StepEntry& e : rows)
        if (e.Dx != 0 && e.Dy != 0) {
            rowDx = e.Dx;
            rowDy = e.Dy;
            break;
        }
    FMainWalk.clear();
    FHoleWalk.clear();
    int cx = 0;
    int cy = 0;
    for (size_t j = 0; j < columns.size(); ++j) {
        const StepEntry& e = columns[j];
        cx += e.Dx;
        cy += e.Dy;
        FMainWalk.push_back({cx, cy, cy * targetStride + qsizetype(cx) * PixelBytes, qsizetype(e.Src) * PixelBytes});
        if (rowDx != 0 && e.Dx != 0 && e.Dy != 0) {
            const int hx = cx - (rowDx + e.Dx) / 2;
            const int hy = cy - (rowDy + e.Dy) / 2;
            const int src = (e.Src + columns[j - 1].Src) >> 1;  // entry 0 is never diagonal
            FHoleWalk.push_back({hx, hy, hy * targetStride + qsizetype(hx) * PixelBytes, qsizetype(src) * PixelBytes});
        }
    }

    int bx = Work.TargetOrigin.x();
    int by = Work.TargetOrigin.y();
    int previousSrc = 0;
    for (const StepEntry& row : rows) {
        bx += row.Dx;
        by += row.Dy;
        // Offsets, not pointers: the walk's start may lie outside the target.
        const qsizetype base = by * targetStride + qsizetype(bx) * PixelBytes;
        if (row.Dx != 0 && row.Dy != 0 && !FHoleWalk.empty()) {
            const uchar* in = sourceBits + (Work.SourceOriginY + ((row.Src + previousSrc) >> 1)) * sourceStride + sourceLeft;
            const auto [lo, hi] = InsideRun(FHoleWalk, bx, by, written);
            for (size_t j = lo; j <= hi; ++j)
                std::memcpy(targetBits + base + FHoleWalk[j].TargetOffset, in + FHoleWalk[j].SourceOffset, PixelBytes);
        }
        const uchar* in = sourceBits + (Work.SourceOriginY + row.Src) * sourceStride + sourceLeft;
        const auto [lo, hi] = InsideRun(FMainWalk, bx, by, written);
        for (size_t j = lo; j <= hi; ++j)
            std::memcpy(targetBits + base + FMainWalk[j].TargetOffset, in + FMainWalk[j].SourceOffset, PixelBytes);
        previousSrc = row.Src;
    }
    return true;
}
