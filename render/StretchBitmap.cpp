#include "render/rotate_bitmap.h"

#include "platform/desktop/Dialogs.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/PixelFill.h"
#include "render/PolygonSpans.h"
#include "render/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

constexpr int PixelBytes = 3;  // what Execute maps

int BytesPerPixel(const TBitmap& bitmap)
{
    return bitmap.PixelFormat() == TPixelFormat::Bit24 ? 3 : 4;
}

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
            lo = std::max(
                lo, size_t(std::partition_point(begin, end, [&](const auto& p) { return of(p) < from; }) - begin));
            hi = std::min(
                hi, size_t(std::partition_point(begin, end, [&](const auto& p) { return of(p) < to; }) - begin));
        } else {
            lo = std::max(
                lo, size_t(std::partition_point(begin, end, [&](const auto& p) { return of(p) >= to; }) - begin));
            hi = std::min(
                hi, size_t(std::partition_point(begin, end, [&](const auto& p) { return of(p) >= from; }) - begin));
        }
    };
    narrow([&](const auto& p) { return x0 + p.X; }, box.left(), box.right() + 1);
    narrow([&](const auto& p) { return y0 + p.Y; }, box.top(), box.bottom() + 1);
    if (lo >= hi)
        return {1, 0};
    return {lo, hi - 1};
}

}  // namespace

TStretchBitmap::TStretchBitmap() : TStretchBitmap([](const QString& text) { ShowMessageBox(text); })
{
}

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

void TStretchBitmap::SetRotationPlanes(float Angle)
{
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

bool TStretchBitmap::Rotate(float Angle)
{
    if (Source)
        SetRotationPlanes(Angle);
    return Execute();
}

QSize TStretchBitmap::RotatedSize(float Angle)
{
    if (!Source)
        return {};
    SetRotationPlanes(Angle);
    return FitTargetPlane();
}

// Source set, 24-bit and its plane inside it.
bool TStretchBitmap::CheckSource()
{
    SourcePlane.AllowSkew = false;
    TargetPlane.AllowSkew = true;
    if (!CheckPlane(SourcePlane))
        return false;
    const auto inSource = [&](const QPoint& p) {
        return p.x() >= 0 && p.x() < Source->Width() && p.y() >= 0 && p.y() < Source->Height();
    };
    if (!inSource(SourcePlane.Origin) || !inSource(SourcePlane.XEnd) || !inSource(SourcePlane.YEnd))
        return Fail(QStringLiteral("Source plane out of bitmap bounds."));
    return true;
}

void TStretchBitmap::LoadWork()
{
    Work.SourceOriginX = SourcePlane.Origin.x();
    Work.SourceOriginY = SourcePlane.Origin.y();
    Work.SourceXEndX = SourcePlane.XEnd.x();
    Work.SourceYEndY = SourcePlane.YEnd.y();
    Work.SpanX = Work.SourceXEndX - Work.SourceOriginX;
    Work.SpanY = Work.SourceYEndY - Work.SourceOriginY;
    Work.TargetOrigin = TargetPlane.Origin;
    Work.TargetXEnd = TargetPlane.XEnd;
    Work.TargetYEnd = TargetPlane.YEnd;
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
    if (!CheckSource())
        return false;

    FitTarget();
    LoadWork();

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

bool TStretchBitmap::RotateThroughPolygon(
    float Angle, TBitmap& Dest, std::span<const QPoint> Points, int DX, int DY, int SX, int SY)
{
    if (!Source)
        return Fail(QStringLiteral("No source bitmap."));
    SetRotationPlanes(Angle);
    if (!CheckSource())
        return false;
    const QSize size = FitTargetPlane();
    LoadWork();
    Work.TargetWidth = size.width();
    Work.TargetHeight = size.height();
    BuildTables(Work);
    if (!SourceReadsInside(*Source, Work))
        return false;
    FailColumn = 0;
    FailRow = 0;
    if (Dest.Empty() || size.isEmpty())
        return true;

    const int sourceBytes = BytesPerPixel(*Source);
    const int destBytes = BytesPerPixel(Dest);
    const QPoint shift(SX - DX, SY - DY);
    bool oneRunPerRow = true;
    const QRect hull = FillPolygonRuns(
        Dest, Points, BlitBox({Dest.Width(), Dest.Height()}, size, DX, DY, SX, SY), shift, size.height(), oneRunPerRow);
    if (hull.isEmpty())
        return true;

    // Offsets, not pointers: the turned picture's origin may lie outside Dest.
    uchar* destBits = Dest.ScanLine(0);
    const qsizetype destStride = Dest.BytesPerLine();
    const qsizetype origin = -(shift.y() * destStride + qsizetype(shift.x()) * destBytes);
    BuildWalks(Work, destStride, destBytes, sourceBytes);
    const RowHull* hulls = FRowHulls.data();
    const auto inHull = [hulls](int x, int y) {
        const RowHull& h = hulls[y];
        return static_cast<unsigned>(x - h.Left) < static_cast<unsigned>(h.Right - h.Left);
    };
    if (sourceBytes == 4 && destBytes == 4 && oneRunPerRow) {
        // The turn's case, kept free of the general test and conversion.
        WalkTarget(*Source, Work, hull, destStride, destBytes, sourceBytes,
            [&](qsizetype offset, const uchar* in, int x, int y) {
                if (!inHull(x, y))
                    return;
                QRgb pixel;
                std::memcpy(&pixel, in, sizeof pixel);
                pixel |= 0xFF000000u;
                std::memcpy(destBits + (origin + offset), &pixel, sizeof pixel);
            });
        return true;
    }
    WalkTarget(
        *Source, Work, hull, destStride, destBytes, sourceBytes, [&](qsizetype offset, const uchar* in, int x, int y) {
            if (!inHull(x, y))
                return;
            const RowHull& h = hulls[y];
            const auto first = FPolygonRuns.begin() + h.FirstRun;
            if (std::none_of(
                    first, first + h.RunCount, [x](const auto& run) { return x >= run.first && x < run.second; }))
                return;
            uchar* out = destBits + (origin + offset);
            const QRgb pixel = sourceBytes == 4 ? *reinterpret_cast<const QRgb*>(in) : qRgb(in[0], in[1], in[2]);
            if (destBytes == 4) {
                *reinterpret_cast<QRgb*>(out) = pixel | 0xFF000000u;
            } else {
                out[0] = static_cast<uchar>(qRed(pixel));
                out[1] = static_cast<uchar>(qGreen(pixel));
                out[2] = static_cast<uchar>(qBlue(pixel));
            }
        });
    return true;
}

// Fills the polygon's pixels inside Box with FillColor and records its runs,
// moved by Shift into the turned picture (Rows rows), in FRowHulls and
// FPolygonRuns. Answers the runs' bounds in the turned picture.
QRect TStretchBitmap::FillPolygonRuns(
    TBitmap& Dest, std::span<const QPoint> Points, const PixelBox& Box, QPoint Shift, int Rows, bool& OneRunPerRow)
{
    const bool packed = Dest.PixelFormat() == TPixelFormat::Bit24;
    const QRgb fill = qRgb(GetRValue(FillColor), GetGValue(FillColor), GetBValue(FillColor));
    FRowHulls.assign(static_cast<size_t>(Rows), RowHull{});
    FPolygonRuns.clear();
    OneRunPerRow = true;
    QRect hull;
    ForEachPolygonSpan(Points, Box, [&](int y, int x0, int x1) {
        uchar* row = Dest.ScanLine(y);
        if (!packed) {
            FillPixelRun(reinterpret_cast<QRgb*>(row) + x0, x1 - x0, fill);
        } else {
            for (int x = x0; x < x1; ++x) {
                row[PixelBytes * x] = static_cast<uchar>(qRed(fill));
                row[PixelBytes * x + 1] = static_cast<uchar>(qGreen(fill));
                row[PixelBytes * x + 2] = static_cast<uchar>(qBlue(fill));
            }
        }
        RowHull& h = FRowHulls[static_cast<size_t>(y + Shift.y())];
        const int left = x0 + Shift.x();
        const int right = x1 + Shift.x();
        if (h.RunCount == 0) {
            h = {left, right, static_cast<int>(FPolygonRuns.size()), 1};
        } else {
            h.Left = std::min(h.Left, left);
            h.Right = std::max(h.Right, right);
            ++h.RunCount;
            OneRunPerRow = false;
        }
        FPolygonRuns.emplace_back(left, right);  // a row's runs follow one another
        hull = hull.united(QRect(left, y + Shift.y(), right - left, 1));
    });
    return hull;
}

bool TStretchBitmap::CheckPlane(const StretchPlane& Plane)
{
    if (!Plane.AllowSkew && (Plane.XEnd.y() != Plane.Origin.y() || Plane.YEnd.x() != Plane.Origin.x()))
        return Fail(QStringLiteral("Othogonal plane not properly set."));
    return true;
}

QSize TStretchBitmap::FitTargetPlane()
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
    return {maxX - minX + 1, maxY - minY + 1};
}

void TStretchBitmap::FitTarget()
{
    const QSize size = FitTargetPlane();
    if (AutoSize && Target && (Target->Width() != size.width() || Target->Height() != size.height())) {
        Target->SetSize(0, 0);  // the fill overwrites everything: keep no old rows
        Target->SetSize(size.width(), size.height());
    }
}

void TStretchBitmap::BuildTables(StretchWork& Work)
{
    BuildSteps(Work.TargetOrigin.x(), Work.TargetOrigin.y(), Work.TargetXEnd.x(), Work.TargetXEnd.y(), Work.SpanX,
        Work.Columns);
    BuildSteps(
        Work.TargetOrigin.x(), Work.TargetOrigin.y(), Work.TargetYEnd.x(), Work.TargetYEnd.y(), Work.SpanY, Work.Rows);
}

bool TStretchBitmap::MapPlanes(const TBitmap& Source, TBitmap& Target, StretchWork& Work)
{
    Work.TargetWidth = Target.Width();
    Work.TargetHeight = Target.Height();
    BuildTables(Work);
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

// Source coordinates never decrease along a line, so the last entries hold
// the largest: the source reads are checked once, before any write.
bool TStretchBitmap::SourceReadsInside(const TBitmap& Source, const StretchWork& Work)
{
    const auto& columns = Work.Columns;
    const auto& rows = Work.Rows;
    if (columns.empty() || rows.empty())
        return true;
    const int lastColumn = Work.SourceOriginX + columns.back().Src;
    const int lastRow = Work.SourceOriginY + rows.back().Src;
    if (Work.SourceOriginX < 0 || Work.SourceOriginY < 0 || lastColumn >= Source.Width()
        || lastRow >= Source.Height()) {
        FailColumn = columns.back().Src;
        FailRow = rows.back().Src;
        Beep();
        return false;
    }
    return true;
}

// The walk along the column table, relative to its start. A hole lies half
// a diagonal step of the row table back and half a diagonal step of the
// column table back from a main point: the signs are fixed per line, so
// the hole positions are fixed too.
void TStretchBitmap::BuildWalks(const StretchWork& Work, qsizetype TargetStride, int TargetBytes, int SourceBytes)
{
    const auto& columns = Work.Columns;
    int rowDx = 0;
    int rowDy = 0;
    for (const StepEntry& e : Work.Rows)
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
        FMainWalk.push_back({cx, cy, cy * TargetStride + qsizetype(cx) * TargetBytes, qsizetype(e.Src) * SourceBytes});
        if (rowDx != 0 && e.Dx != 0 && e.Dy != 0) {
            const int hx = cx - (rowDx + e.Dx) / 2;
            const int hy = cy - (rowDy + e.Dy) / 2;
            const int src = (e.Src + columns[j - 1].Src) >> 1;  // entry 0 is never diagonal
            FHoleWalk.push_back(
                {hx, hy, hy * TargetStride + qsizetype(hx) * TargetBytes, qsizetype(src) * SourceBytes});
        }
    }
}

// Walks the column table from every point of the row table, holes first,
// and calls put(target offset, source pixel, x, y) for each target pixel
// (x, y) inside Written, in the order of the mapping.
template <typename Put>
void TStretchBitmap::WalkTarget(const TBitmap& Source, const StretchWork& Work, const QRect& Written,
    qsizetype TargetStride, int TargetBytes, int SourceBytes, Put put) const
{
    const uchar* sourceBits = Source.ScanLine(0);
    const qsizetype sourceStride = Source.BytesPerLine();
    const qsizetype sourceLeft = static_cast<qsizetype>(Work.SourceOriginX) * SourceBytes;
    int bx = Work.TargetOrigin.x();
    int by = Work.TargetOrigin.y();
    int previousSrc = 0;
    for (const StepEntry& row : Work.Rows) {
        bx += row.Dx;
        by += row.Dy;
        // Offsets, not pointers: the walk's start may lie outside the target.
        const qsizetype base = by * TargetStride + qsizetype(bx) * TargetBytes;
        if (row.Dx != 0 && row.Dy != 0 && !FHoleWalk.empty()) {
            const uchar* in
                = sourceBits + (Work.SourceOriginY + ((row.Src + previousSrc) >> 1)) * sourceStride + sourceLeft;
            const auto [lo, hi] = InsideRun(FHoleWalk, bx, by, Written);
            for (size_t j = lo; j <= hi; ++j) {
                const WalkPoint& p = FHoleWalk[j];
                put(base + p.TargetOffset, in + p.SourceOffset, bx + p.X, by + p.Y);
            }
        }
        const uchar* in = sourceBits + (Work.SourceOriginY + row.Src) * sourceStride + sourceLeft;
        const auto [lo, hi] = InsideRun(FMainWalk, bx, by, Written);
        for (size_t j = lo; j <= hi; ++j) {
            const WalkPoint& p = FMainWalk[j];
            put(base + p.TargetOffset, in + p.SourceOffset, bx + p.X, by + p.Y);
        }
        previousSrc = row.Src;
    }
}

// Aligned to a cache line: otherwise the speed of the plane mapping's inner
// loop follows wherever the linker happens to place this function (up to a
// tenth of a turn frame between two builds of the same code).
[[gnu::aligned(64)]] bool TStretchBitmap::TransferPixels(
    const TBitmap& Source, TBitmap& Target, const StretchWork& Work)
{
    const int tw = Work.TargetWidth;
    const int th = Work.TargetHeight;
    if (tw <= 0 || th <= 0 || Work.Columns.empty() || Work.Rows.empty())
        return true;
    if (!SourceReadsInside(Source, Work))
        return false;
    const QRect whole(0, 0, tw, th);
    const QRect written = TargetClip.isEmpty() ? whole : TargetClip.intersected(whole);
    if (written.isEmpty())
        return true;

    uchar* targetBits = Target.ScanLine(0);
    const qsizetype targetStride = Target.BytesPerLine();
    BuildWalks(Work, targetStride, PixelBytes, PixelBytes);
    WalkTarget(Source, Work, written, targetStride, PixelBytes, PixelBytes,
        [&](qsizetype offset, const uchar* in, int, int) { std::memcpy(targetBits + offset, in, PixelBytes); });
    return true;
}
