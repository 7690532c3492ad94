#include "platform/drawing/RasterOps.h"

#include "platform/drawing/EllipseScan.h"
#include "platform/drawing/PixelFill.h"
#include "platform/drawing/PolygonScan.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr QRgb RgbBits = 0x00FFFFFF;
constexpr QRgb Opaque = 0xFF000000;

// Rows of the six hatch patterns (brush styles 2..7); bit 0x80 >> x set = pixel x drawn.
constexpr std::array<std::array<std::uint8_t, 8>, 6> HatchRows = {{
    {0, 0, 0, 0xFF, 0, 0, 0, 0},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal "\"
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal "/"
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
}};

// Pixel access for the two memory layouts.
struct Pixel32 {
    static constexpr int Bytes = 4;
    static QRgb Load(const uchar* p) { return *reinterpret_cast<const QRgb*>(p); }
    static void Store(uchar* p, QRgb v) { *reinterpret_cast<QRgb*>(p) = v | Opaque; }
};
struct Pixel24 {
    static constexpr int Bytes = 3;
    static QRgb Load(const uchar* p) { return qRgb(p[0], p[1], p[2]); }
    static void Store(uchar* p, QRgb v)
    {
        p[0] = static_cast<uchar>(qRed(v));
        p[1] = static_cast<uchar>(qGreen(v));
        p[2] = static_cast<uchar>(qBlue(v));
    }
};

// Calls fn once with a function object computing the mode, so the per-pixel
// loop is compiled once per mode with no switch inside it.
template <typename Fn>
void WithMode(TPenMode mode, Fn&& fn)
{
    switch (mode) {
    case TPenMode::Black:
        fn([](QRgb, QRgb) { return QRgb(0); });
        break;
    case TPenMode::White:
        fn([](QRgb, QRgb) { return RgbBits; });
        break;
    case TPenMode::Nop:
        break;
    case TPenMode::Not:
        fn([](QRgb, QRgb d) { return ~d; });
        break;
    case TPenMode::Copy:
        fn([](QRgb p, QRgb) { return p; });
        break;
    case TPenMode::NotCopy:
        fn([](QRgb p, QRgb) { return ~p; });
        break;
    case TPenMode::MergePenNot:
        fn([](QRgb p, QRgb d) { return p | ~d; });
        break;
    case TPenMode::MaskPenNot:
        fn([](QRgb p, QRgb d) { return p & ~d; });
        break;
    case TPenMode::MergeNotPen:
        fn([](QRgb p, QRgb d) { return ~p | d; });
        break;
    case TPenMode::MaskNotPen:
        fn([](QRgb p, QRgb d) { return ~p & d; });
        break;
    case TPenMode::Merge:
        fn([](QRgb p, QRgb d) { return p | d; });
        break;
    case TPenMode::NotMerge:
        fn([](QRgb p, QRgb d) { return ~(p | d); });
        break;
    case TPenMode::Mask:
        fn([](QRgb p, QRgb d) { return p & d; });
        break;
    case TPenMode::NotMask:
        fn([](QRgb p, QRgb d) { return ~(p & d); });
        break;
    case TPenMode::Xor:
        fn([](QRgb p, QRgb d) { return p ^ d; });
        break;
    case TPenMode::NotXor:
        fn([](QRgb p, QRgb d) { return ~(p ^ d); });
        break;
    }
}

// One row of pixels x0..x1-1 at device row y. `covered` (may be null) holds one
// byte per pixel starting at x0.
template <typename Px, typename Op>
void PaintRow(uchar* row, int x0, int x1, int y, const uchar* covered, const PaintSource& s, Op op)
{
    const std::uint8_t hatchRow
        = s.Hatch >= TBrushStyle::Horizontal ? HatchRows[static_cast<int>(s.Hatch) - 2][y & 7] : std::uint8_t(0xFF);
    const bool hatched = s.Hatch >= TBrushStyle::Horizontal && !s.Pattern;
    const QRgb* patternRow = nullptr;
    int patternWidth = 0;
    if (s.Pattern) {
        const int h = s.Pattern->height();
        patternRow = reinterpret_cast<const QRgb*>(s.Pattern->constScanLine(((y % h) + h) % h));
        patternWidth = s.Pattern->width();
    }
    uchar* p = row + x0 * Px::Bytes;
    for (int x = x0; x < x1; ++x, p += Px::Bytes) {
        if (covered && !covered[x - x0])
            continue;
        if (hatched && !(hatchRow & (0x80 >> (x & 7))))
            continue;
        QRgb color = s.Color;
        if (patternRow)
            color = patternRow[((x % patternWidth) + patternWidth) % patternWidth];
        Px::Store(p, op(color & RgbBits, Px::Load(p) & RgbBits) & RgbBits);
    }
}

// A mask over `bounds` whose bytes are yet to be written.
CoverageMask UnwrittenMask(const QRect& bounds)
{
    CoverageMask mask;
    if (bounds.isEmpty())
        return mask;
    mask.Bits = QImage(bounds.size(), QImage::Format_Alpha8);
    if (mask.Bits.isNull())  // too large to allocate: nothing will be drawn
        return mask;
    mask.Origin = bounds.topLeft();
    return mask;
}

// The 32-bit canvas a mask of `size` is painted on, in its top-left corner.
// Qt creates a raster engine for every new image, which costs more than
// stroking a small shape, so the small masks of a thread share one canvas
// (at most 256 KB), grown when needed. The painter is clipped to the mask's
// size: Qt's rasteriser then works within the same rectangle as on an image
// of that size, and gives the same pixels. A larger mask, where the engine
// costs little beside the painting, has a canvas of its own, in `own`.
QImage& MaskCanvas(QSize size, QImage& own)
{
    constexpr qsizetype SharedPixels = 1 << 16;
    const auto area = [](QSize s) { return qsizetype(s.width()) * s.height(); };
    if (area(size) > SharedPixels) {
        own = QImage(size, QImage::Format_ARGB32_Premultiplied);
        return own;
    }
    thread_local QImage shared;
    if (shared.width() < size.width() || shared.height() < size.height()) {
        const QSize grown = shared.size().expandedTo(size);
        shared = QImage(area(grown) <= SharedPixels ? grown : size, QImage::Format_ARGB32_Premultiplied);
    }
    return shared;
}

// The alpha byte of each of `count` pixels.
void AlphaBytes(const QRgb* in, uchar* out, int count)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= count; x += 16) {
        const auto load
            = [&](int i) { return _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + i)), 24); };
        const __m128i low = _mm_packs_epi32(load(0), load(4));
        const __m128i high = _mm_packs_epi32(load(8), load(12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < count; ++x)
        out[x] = static_cast<uchar>(in[x] >> 24);
}

// Fills the covered (non-zero) pixels of one row of `width` pixels. Shape
// masks are long runs of covered or uncovered bytes: sixteen bytes are
// tested at once, and the covered runs among them found from their bits. A
// row's last bytes are the sixteen ending it, those already done left out.
void FillCovered(QRgb* row, const uchar* covered, int width, QRgb value)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto fillBlock = [&](int from, unsigned keep) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(covered + from));
        auto bits = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero))) & keep;
        while (bits != 0) {
            const int start = std::countr_zero(bits);
            const int length = std::countr_one(bits >> start);
            FillPixelRun(row + from + start, length, value);
            bits &= ~(((1u << length) - 1) << start);
        }
    };
    for (; x + 16 <= width; x += 16)
        fillBlock(x, 0xFFFFu);
    if (x < width && width >= 16) {
        fillBlock(width - 16, (0xFFFFu << (16 - (width - x))) & 0xFFFFu);
        return;
    }
#endif
    for (; x < width; ++x)
        if (covered[x])
            row[x] = value;
}

// The rows of a paintable image's pixels, found without QImage's checks on
// every row: its scanLine() tests on each call whether to detach.
class ImageRows {
public:
    explicit ImageRows(QImage& image) : FBits(image.bits()), FStride(image.bytesPerLine()) { }
    [[nodiscard]] uchar* operator[](int y) const { return FBits + y * FStride; }

private:
    uchar* FBits;
    qsizetype FStride;
};

// The coverage bytes of a mask, found by device coordinates.
class MaskRows {
public:
    explicit MaskRows(const CoverageMask& mask)
        : FBits(mask.Bits.constBits()), FStride(mask.Bits.bytesPerLine()), FOrigin(mask.Origin)
    {
    }
    [[nodiscard]] const uchar* At(int x, int y) const
    {
        return FBits + (y - FOrigin.y()) * FStride + (x - FOrigin.x());
    }

private:
    const uchar* FBits;
    qsizetype FStride;
    QPoint FOrigin;
};

// The common case of page backgrounds, gradient bands and shape interiors:
// solid colour, copy, 32-bit pixels.
bool IsSolidCopy(const QImage& image, const PaintSource& s)
{
    return s.Mode == TPenMode::Copy && s.Hatch == TBrushStyle::Solid && !s.Pattern && image.depth() == 32;
}

// Paints whole runs of pixels: forEachRun(paint) calls paint(y, x0, x1) for
// the pixels x0..x1-1 of device row y, already clipped.
template <typename ForEachRun>
void PaintRuns(QImage& image, const PaintSource& s, ForEachRun&& forEachRun)
{
    const ImageRows rows(image);
    if (IsSolidCopy(image, s)) {
        const QRgb value = s.Color | Opaque;
        forEachRun([&](int y, int x0, int x1) { FillPixelRun(reinterpret_cast<QRgb*>(rows[y]) + x0, x1 - x0, value); });
        return;
    }
    const auto paintAs = [&]<typename Px>() {
        WithMode(s.Mode, [&](auto op) {
            forEachRun([&](int y, int x0, int x1) { PaintRow<Px>(rows[y], x0, x1, y, nullptr, s, op); });
        });
    };
    if (image.depth() == 32)
        paintAs.template operator()<Pixel32>();
    else
        paintAs.template operator()<Pixel24>();
}

// Solid copy through a mask onto 32-bit pixels: fill each covered run at once.
void FastMaskFill(QImage& image, ClipRects clip, const CoverageMask& mask, QRgb colour)
{
    const ImageRows rows(image);
    const QRgb value = colour | Opaque;
    const MaskRows coverage(mask);
    for (const QRect& clipRect : clip) {
        const QRect r = clipRect.intersected(mask.Bounds());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar* covered = coverage.At(r.left(), y);
            QRgb* row = reinterpret_cast<QRgb*>(rows[y]) + r.left();
            FillCovered(row, covered, r.width(), value);
        }
    }
}

template <typename Px>
void PaintMaskArea(QImage& image, ClipRects clip, const CoverageMask& mask, const PaintSource& s)
{
    const ImageRows rows(image);
    const MaskRows coverage(mask);
    WithMode(s.Mode, [&](auto op) {
        for (const QRect& clipRect : clip) {
            const QRect r = clipRect.intersected(mask.Bounds());
            for (int y = r.top(); y <= r.bottom(); ++y) {
                PaintRow<Px>(rows[y], r.left(), r.right() + 1, y, coverage.At(r.left(), y), s, op);
            }
        }
    });
}

// Calls run(y, from, to) for the pixels from..to of each row of the filled
// ellipse (rows as EllipseRows gives them for box) that lie within `area`.
template <typename Run>
void ForEachEllipseRun(const QRect& box, std::span<const EllipseRow> rows, const QRect& area, Run&& run)
{
    const QRect r = area.intersected(box);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const EllipseRow row = rows[static_cast<std::size_t>(y - box.top())];
        const int from = std::max(box.left() + row.Left, r.left());
        const int to = std::min(box.left() + row.Right, r.right());
        if (from <= to)
            run(y, from, to);
    }
}

}  // namespace

bool CoverageMask::Covers(int x, int y) const
{
    if (Bits.isNull() || !Bounds().contains(x, y))
        return false;
    return Bits.constScanLine(y - Origin.y())[x - Origin.x()] != 0;
}

void CoverageMask::Set(int x, int y)
{
    if (!Bits.isNull() && Bounds().contains(x, y))
        Bits.scanLine(y - Origin.y())[x - Origin.x()] = 0xFF;
}

void CoverageMask::Clear(int x, int y)
{
    if (!Bits.isNull() && Bounds().contains(x, y))
        Bits.scanLine(y - Origin.y())[x - Origin.x()] = 0;
}

void CoverageMask::Subtract(const CoverageMask& other)
{
    if (Bits.isNull() || other.Bits.isNull())
        return;
    const QRect r = Bounds().intersected(other.Bounds());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uchar* dst = Bits.scanLine(y - Origin.y()) + (r.left() - Origin.x());
        const uchar* src = other.Bits.constScanLine(y - other.Origin.y()) + (r.left() - other.Origin.x());
        for (int i = 0; i < r.width(); ++i)
            dst[i] = src[i] ? 0 : dst[i];
    }
}

CoverageMask MakeMask(const QRect& bounds)
{
    CoverageMask mask = UnwrittenMask(bounds);
    if (!mask.IsNull())
        mask.Bits.fill(0);
    return mask;
}

CoverageMask RenderMask(const QRect& bounds, const std::function<void(QPainter&)>& draw)
{
    CoverageMask mask = UnwrittenMask(bounds);  // every byte comes from the canvas below
    if (mask.IsNull())
        return mask;
    // Painted in 32 bits, then reduced to one byte per pixel: Qt's raster
    // engine fills 32-bit images on its fast paths and 8-bit ones on a
    // generic path several times slower. Without antialiasing a pixel is
    // either untouched (alpha 0) or painted opaque (alpha 0xFF, covered).
    QImage ownCanvas;
    QImage& canvas = MaskCanvas(bounds.size(), ownCanvas);
    if (canvas.isNull())
        return {};  // too large to allocate: nothing will be drawn
    const int width = bounds.width();
    const qsizetype inStride = canvas.bytesPerLine();
    uchar* const pixels = canvas.bits();
    for (int y = 0; y < bounds.height(); ++y)  // transparent
        std::memset(pixels + y * inStride, 0, static_cast<std::size_t>(width) * sizeof(QRgb));
    {
        QPainter painter(&canvas);
        painter.setClipRect(QRect(QPoint(0, 0), bounds.size()));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(-mask.Origin.x(), -mask.Origin.y());
        draw(painter);
    }
    const uchar* in = canvas.constBits();
    uchar* out = mask.Bits.bits();
    const qsizetype outStride = mask.Bits.bytesPerLine();
    for (int y = bounds.height(); y > 0; --y, in += inStride, out += outStride)
        AlphaBytes(reinterpret_cast<const QRgb*>(in), out, width);
    return mask;
}

QRegion RegionFromMask(const CoverageMask& mask)
{
    if (mask.IsNull())
        return {};
    // One band per row, runs sorted left to right: the order setRects expects.
    std::vector<QRect> runs;
    const int w = mask.Bits.width();
    for (int y = 0; y < mask.Bits.height(); ++y) {
        const uchar* row = mask.Bits.constScanLine(y);
        int x = 0;
        while (x < w) {
            while (x < w && !row[x])
                ++x;
            const int start = x;
            while (x < w && row[x])
                ++x;
            if (x > start)
                runs.emplace_back(mask.Origin.x() + start, mask.Origin.y() + y, x - start, 1);
        }
    }
    QRegion region;
    if (!runs.empty())
        region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

QRgb ApplyMode(TPenMode mode, QRgb p, QRgb d)
{
    QRgb result = d & RgbBits;
    WithMode(mode, [&](auto op) { result = op(p & RgbBits, d & RgbBits) & RgbBits; });
    return result;
}

bool HatchCovers(TBrushStyle hatch, int x, int y)
{
    if (hatch < TBrushStyle::Horizontal)
        return hatch == TBrushStyle::Solid;
    return (HatchRows[static_cast<int>(hatch) - 2][y & 7] & (0x80 >> (x & 7))) != 0;
}

bool IsPaintableFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB888;
}

void PaintRect(QImage& image, ClipRects clip, const QRect& r, const PaintSource& source)
{
    if (r.isEmpty() || source.Mode == TPenMode::Nop || !IsPaintableFormat(image.format()))
        return;
    PaintRuns(image, source, [&](auto paint) {
        for (const QRect& clipRect : clip) {
            const QRect area = clipRect.intersected(r);
            for (int y = area.top(); y <= area.bottom(); ++y)
                paint(y, area.left(), area.right() + 1);
        }
    });
}

void PaintMask(QImage& image, ClipRects clip, const CoverageMask& mask, const PaintSource& source)
{
    if (mask.IsNull() || source.Mode == TPenMode::Nop || !IsPaintableFormat(image.format()))
        return;
    if (IsSolidCopy(image, source))
        FastMaskFill(image, clip, mask, source.Color);
    else if (image.depth() == 32)
        PaintMaskArea<Pixel32>(image, clip, mask, source);
    else
        PaintMaskArea<Pixel24>(image, clip, mask, source);
}

void PaintEllipse(
    QImage& image, ClipRects clip, const QRect& box, std::span<const EllipseRow> rows, const PaintSource& source)
{
    if (rows.empty() || source.Mode == TPenMode::Nop || !IsPaintableFormat(image.format()))
        return;
    PaintRuns(image, source, [&](auto paint) {
        for (const QRect& clipRect : clip)
            ForEachEllipseRun(box, rows, clipRect, [&](int y, int from, int to) { paint(y, from, to + 1); });
    });
}

void FillEllipse(CoverageMask& mask, const QRect& box, std::span<const EllipseRow> rows)
{
    if (mask.IsNull())
        return;
    uchar* const bits = mask.Bits.bits();
    const qsizetype stride = mask.Bits.bytesPerLine();
    ForEachEllipseRun(box, rows, mask.Bounds(), [&](int y, int from, int to) {
        std::memset(bits + (y - mask.Origin.y()) * stride + (from - mask.Origin.x()), 0xFF,
            static_cast<std::size_t>(to - from + 1));
    });
}

CoverageMask EllipseFillMask(const QRect& bounds, const QRect& box)
{
    return EllipseFillMask(bounds, box, EllipseRows(box));
}

CoverageMask EllipseFillMask(const QRect& bounds, const QRect& box, std::span<const EllipseRow> rows)
{
    if (rows.empty() && !box.isEmpty()) {  // too large to scan: pixel centres inside the ellipse
        QPainterPath path;
        path.addEllipse(QRectF(box.x(), box.y(), box.width(), box.height()));
        return RenderMask(bounds, [&](QPainter& p) { p.fillPath(path, Qt::black); });
    }
    CoverageMask mask = MakeMask(bounds);
    FillEllipse(mask, box, rows);
    return mask;
}

CoverageMask PolygonFillMask(const QRect& bounds, std::span<const QPoint> points, TFillMode mode)
{
    CoverageMask mask = MakeMask(bounds);
    if (mask.IsNull())
        return mask;
    for (const PixelSpan& span : PolygonSpans(bounds, points, mode))
        std::memset(mask.Bits.scanLine(span.Y - mask.Origin.y()) + (span.Left - mask.Origin.x()), 0xFF,
            static_cast<std::size_t>(span.Right - span.Left));
    return mask;
}
