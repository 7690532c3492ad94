/*
 * Paints rectangles and coverage masks into 32-bit and 24-bit QImages using the raster pen modes,
 * with a solid colour, an eight-by-eight hatch or a tiled pattern image. Shapes first become a
 * CoverageMask: one byte per device pixel over its Bounds, where non-zero means covered. MakeMask
 * starts a mask zeroed, RenderMask draws one with QPainter, and the ellipse and polygon fills
 * write 0xFF runs into one. PaintRect and PaintMask try a solid-copy fast path first; otherwise
 * PaintArea walks each clip rectangle row by row through PaintRow, using the mode function that
 * WithMode picks. RegionFromMask turns a mask back into a QRegion.
 */
#include "platform/RasterOps.h"

#include "platform/EllipseScan.h"
#include "platform/PixelFill.h"
#include "platform/PolygonScan.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// These are the colour bits without alpha. Each mode result is masked with them because the ~ in a
// mode also sets the alpha byte.
constexpr QRgb RgbBits = 0x00FFFFFF;
constexpr QRgb Opaque = 0xFF000000;

// Rows of the six hatch patterns (brush styles 2..7); bit 0x80 >> x set = pixel x drawn.
constexpr std::array<std::array<std::uint8_t, 8>, 6> HatchRows = {{
    {0, 0, 0, 0xFF, 0, 0, 0, 0},                            // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},       // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},       // forward diagonal "\"
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},       // backward diagonal "/"
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},       // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},       // diagonal cross
}};

// Pixel access for the two memory layouts.
struct Pixel32 {
    static constexpr int Bytes = 4;
    static QRgb Load(const uchar* p) { return *reinterpret_cast<const QRgb*>(p); }
    // Every stored 32-bit pixel gets alpha 0xFF, whatever the mode produced, so ARGB targets stay
    // opaque.
    static void Store(uchar* p, QRgb v) { *reinterpret_cast<QRgb*>(p) = v | Opaque; }
};
struct Pixel24 {
    static constexpr int Bytes = 3;
    // The bytes are read as red, green, blue, the order Format_RGB888 lays out its pixels; alpha
    // is dropped on store.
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
    // For Nop, fn is not called at all, so nothing is painted and ApplyMode keeps its default
    // result.
    switch (mode) {
    case TPenMode::Black: fn([](QRgb, QRgb) { return QRgb(0); }); break;
    case TPenMode::White: fn([](QRgb, QRgb) { return RgbBits; }); break;
    case TPenMode::Nop: break;
    case TPenMode::Not: fn([](QRgb, QRgb d) { return ~d; }); break;
    case TPenMode::Copy: fn([](QRgb p, QRgb) { return p; }); break;
    case TPenMode::NotCopy: fn([](QRgb p, QRgb) { return ~p; }); break;
    case TPenMode::MergePenNot: fn([](QRgb p, QRgb d) { return p | ~d; }); break;
    case TPenMode::MaskPenNot: fn([](QRgb p, QRgb d) { return p & ~d; }); break;
    case TPenMode::MergeNotPen: fn([](QRgb p, QRgb d) { return ~p | d; }); break;
    case TPenMode::MaskNotPen: fn([](QRgb p, QRgb d) { return ~p & d; }); break;
    case TPenMode::Merge: fn([](QRgb p, QRgb d) { return p | d; }); break;
    case TPenMode::NotMerge: fn([](QRgb p, QRgb d) { return ~(p | d); }); break;
    case TPenMode::Mask: fn([](QRgb p, QRgb d) { return p & d; }); break;
    case TPenMode::NotMask: fn([](QRgb p, QRgb d) { return ~(p & d); }); break;
    case TPenMode::Xor: fn([](QRgb p, QRgb d) { return p ^ d; }); break;
    case TPenMode::NotXor: fn([](QRgb p, QRgb d) { return ~(p ^ d); }); break;
    }
}

// One row of pixels x0..x1-1 at device row y. `covered` (may be null) holds one
// byte per pixel starting at x0.
template <typename Px, typename Op>
void PaintRow(uchar* row, int x0, int x1, int y, const uchar* covered, const PaintSource& s, Op op)
{
    // Styles from Horizontal up index HatchRows from 0, with Horizontal being style 2. y & 7
    // repeats the pattern every eight rows and stays in 0..7 for negative y; for example, y = -1
    // gives row 7.
    const std::uint8_t hatchRow =
        s.Hatch >= TBrushStyle::Horizontal ? HatchRows[static_cast<int>(s.Hatch) - 2][y & 7] : std::uint8_t(0xFF);
    // A pattern image overrides the hatch: when Pattern is set, every covered pixel is painted
    // from the pattern.
    const bool hatched = s.Hatch >= TBrushStyle::Horizontal && !s.Pattern;
    const QRgb* patternRow = nullptr;
    int patternWidth = 0;
    if (s.Pattern) {
        const int h = s.Pattern->height();
        // Wraps y into 0..h-1 even when y is negative: y = -3 with h = 8 gives ((-3 % 8) + 8) % 8
        // = 5.
        patternRow = reinterpret_cast<const QRgb*>(s.Pattern->constScanLine(((y % h) + h) % h));
        patternWidth = s.Pattern->width();
    }
    // row is the start of device row y, while covered is indexed from x0, not from the row start.
    uchar* p = row + x0 * Px::Bytes;
    for (int x = x0; x < x1; ++x, p += Px::Bytes) {
        if (covered && !covered[x - x0])
            continue;
        if (hatched && !(hatchRow & (0x80 >> (x & 7))))
            continue;
        QRgb color = s.Color;
        if (patternRow)
            color = patternRow[((x % patternWidth) + patternWidth) % patternWidth];
        // Both operands and the result lose their alpha byte around the mode. For example, Not on
        // destination 0x00123456 gives 0xFFEDCBA9, which is kept as 0x00EDCBA9 and stored opaque
        // on 32-bit pixels.
        Px::Store(p, op(color & RgbBits, Px::Load(p) & RgbBits) & RgbBits);
    }
}

// A mask over `bounds` whose bytes are yet to be written.
CoverageMask UnwrittenMask(const QRect& bounds)
{
    CoverageMask mask;
    if (bounds.isEmpty())
        return mask;
    // The bytes are left as allocated: MakeMask zeroes them and RenderMask overwrites every one.
    mask.Bits = QImage(bounds.size(), QImage::Format_Alpha8);
    if (mask.Bits.isNull())  // too large to allocate: nothing will be drawn
        return mask;
    mask.Origin = bounds.topLeft();
    return mask;
}

// The alpha byte of each of `count` pixels.
void AlphaBytes(const QRgb* in, uchar* out, int count)
{
    int x = 0;
#if defined(__SSE2__)
    // Handles sixteen pixels per step. Shifting each pixel right by 24 leaves its alpha in 0..255,
    // so the signed 32-to-16 pack cannot saturate, and the unsigned 16-to-8 pack yields one byte
    // per pixel. The scalar loop takes the remaining count % 16 pixels.
    for (; x + 16 <= count; x += 16) {
        const auto load = [&](int i) {
            return _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + i)), 24);
        };
        const __m128i low = _mm_packs_epi32(load(0), load(4));
        const __m128i high = _mm_packs_epi32(load(8), load(12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < count; ++x)
        out[x] = static_cast<uchar>(in[x] >> 24);
}

// The end of the run of covered (non-zero) or uncovered bytes starting at x,
// eight bytes at a time where it can: shape masks are long runs of either.
int SkipRun(const uchar* bytes, int x, int width, bool covered)
{
    // The eight-byte test only matches covered bytes of exactly 0xFF. Any other non-zero byte
    // stops it, and the byte loop below, which tests for non-zero, carries on from there.
    const std::uint64_t word = covered ? ~std::uint64_t(0) : 0;
    while (x + 8 <= width) {
        std::uint64_t chunk;
        std::memcpy(&chunk, bytes + x, sizeof chunk);
        if (chunk != word)
            break;
        x += 8;
    }
    while (x < width && (bytes[x] != 0) == covered)
        ++x;
    return x;
}

// Solid copy through a mask onto 32-bit pixels: fill each covered run at once.
bool TryFastMaskFill(QImage& image, const QRegion& clip, const CoverageMask& mask, const PaintSource& s)
{
    // Only an opaque solid Copy onto 32-bit pixels qualifies; anything else returns false so that
    // PaintArea does the general work.
    if (s.Mode != TPenMode::Copy || s.Hatch != TBrushStyle::Solid || s.Pattern || image.depth() != 32)
        return false;
    const QRgb value = s.Color | Opaque;
    for (const QRect& clipRect : clip) {
        // Clipping to the mask bounds keeps the scanline offsets below non-negative and inside the
        // mask.
        const QRect r = clipRect.intersected(mask.Bounds());
        if (r.isEmpty())
            continue;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar* covered = mask.Bits.constScanLine(y - mask.Origin.y()) + (r.left() - mask.Origin.x());
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y)) + r.left();
            // Alternates between skipping an uncovered run and filling the covered run after it.
            // For example, row bytes 0,0,FF,FF,FF,0 give start 2, x 5 and a fill of three pixels,
            // then start 6 with an empty fill.
            for (int x = 0; x < r.width();) {
                const int start = SkipRun(covered, x, r.width(), false);
                x = SkipRun(covered, start, r.width(), true);
                FillPixelRun(row + start, x - start, value);
            }
        }
    }
    return true;
}

template <typename Px>
void PaintArea(QImage& image, const QRegion& clip, const QRect& area, const CoverageMask* mask, const PaintSource& s)
{
    // Each clip rectangle is intersected with area, so only pixels inside both are touched, with
    // one PaintRow call per row.
    WithMode(s.Mode, [&](auto op) {
        for (const QRect& clipRect : clip) {
            const QRect r = clipRect.intersected(area);
            if (r.isEmpty())
                continue;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const uchar* covered = nullptr;
                if (mask)
                    covered = mask->Bits.constScanLine(y - mask->Origin.y()) + (r.left() - mask->Origin.x());
                PaintRow<Px>(image.scanLine(y), r.left(), r.right() + 1, y, covered, s, op);
            }
        }
    });
}

// The common case of page backgrounds and gradient bands: solid colour, copy.
bool TryFastFill(QImage& image, const QRegion& clip, const QRect& area, const PaintSource& s)
{
    // This is the same qualifying test as TryFastMaskFill, but here every pixel of each clipped
    // row is filled.
    if (s.Mode != TPenMode::Copy || s.Hatch != TBrushStyle::Solid || s.Pattern || image.depth() != 32)
        return false;
    const QRgb value = s.Color | Opaque;
    for (const QRect& clipRect : clip) {
        const QRect r = clipRect.intersected(area);
        if (r.isEmpty())
            continue;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y)) + r.left();
            FillPixelRun(row, r.width(), value);
        }
    }
    return true;
}

}  // namespace

bool CoverageMask::Covers(int x, int y) const
{
    // Points outside the bounds, and every point of a null mask, count as uncovered.
    if (Bits.isNull() || !Bounds().contains(x, y))
        return false;
    return Bits.constScanLine(y - Origin.y())[x - Origin.x()] != 0;
}

void CoverageMask::Set(int x, int y)
{
    // Writes outside the bounds or into a null mask are ignored.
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
    // Clears each byte of this mask that the other mask covers, over their overlap only; bytes
    // outside the overlap keep their value.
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
    // The mask is zeroed, so shapes written into it start with nothing covered.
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
    QImage canvas(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};  // too large to allocate: nothing will be drawn
    // Starting transparent means unpainted pixels reduce to 0 in the mask.
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Shifts the painter so draw works in device coordinates: a point at Origin lands on
        // canvas pixel (0, 0).
        painter.translate(-mask.Origin.x(), -mask.Origin.y());
        draw(painter);
    }
    // The canvas and the mask share the size of bounds, so this writes every byte that
    // UnwrittenMask left unset.
    for (int y = 0; y < canvas.height(); ++y)
        AlphaBytes(reinterpret_cast<const QRgb*>(canvas.constScanLine(y)), mask.Bits.scanLine(y), canvas.width());
    return mask;
}

// Example: a mask at Origin (10, 5) whose row 0 reads 0,FF,FF,0,FF yields the rects (11, 5, 2x1)
// and (14, 5, 1x1).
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

// This is the single-pixel form of the mode table. For Nop the lambda never runs, and the
// destination colour is returned stripped of alpha.
QRgb ApplyMode(TPenMode mode, QRgb p, QRgb d)
{
    QRgb result = d & RgbBits;
    WithMode(mode, [&](auto op) { result = op(p & RgbBits, d & RgbBits) & RgbBits; });
    return result;
}

bool HatchCovers(TBrushStyle hatch, int x, int y)
{
    // Styles below Horizontal are not hatches: only Solid covers, and any other such style covers
    // nothing.
    if (hatch < TBrushStyle::Horizontal)
        return hatch == TBrushStyle::Solid;
    return (HatchRows[static_cast<int>(hatch) - 2][y & 7] & (0x80 >> (x & 7))) != 0;
}

bool IsPaintableFormat(QImage::Format format)
{
    // These are exactly the 32-bit and 24-bit layouts that Pixel32 and Pixel24 handle; PaintRect
    // and PaintMask draw nothing on any other format.
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB888;
}

void PaintRect(QImage& image, const QRegion& clip, const QRect& r, const PaintSource& source)
{
    if (r.isEmpty() || source.Mode == TPenMode::Nop || !IsPaintableFormat(image.format()))
        return;
    if (TryFastFill(image, clip, r, source))
        return;
    // Depth picks the pixel layout: 32 for the three 32-bit formats, otherwise RGB888.
    if (image.depth() == 32)
        PaintArea<Pixel32>(image, clip, r, nullptr, source);
    else
        PaintArea<Pixel24>(image, clip, r, nullptr, source);
}

void PaintMask(QImage& image, const QRegion& clip, const CoverageMask& mask, const PaintSource& source)
{
    if (mask.IsNull() || source.Mode == TPenMode::Nop || !IsPaintableFormat(image.format()))
        return;
    if (TryFastMaskFill(image, clip, mask, source))
        return;
    // The mask's bounds are the paint area, so pixels outside it are never touched even where the
    // clip reaches beyond.
    if (image.depth() == 32)
        PaintArea<Pixel32>(image, clip, mask.Bounds(), &mask, source);
    else
        PaintArea<Pixel24>(image, clip, mask.Bounds(), &mask, source);
}

void FillEllipse(CoverageMask& mask, const QRect& box, std::span<const EllipseRow> rows)
{
    if (mask.IsNull())
        return;
    // rows is indexed by y - box.top(), so it needs an entry for every row of box that meets the
    // mask. Left and Right are inclusive offsets from box.left(), clipped here to the mask.
    const QRect area = mask.Bounds().intersected(box);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const EllipseRow row = rows[static_cast<std::size_t>(y - box.top())];
        const int from = std::max(box.left() + row.Left, area.left());
        const int to = std::min(box.left() + row.Right, area.right());
        if (from <= to)
            std::memset(mask.Bits.scanLine(y - mask.Origin.y()) + (from - mask.Origin.x()), 0xFF,
                        static_cast<std::size_t>(to - from + 1));
    }
}

CoverageMask EllipseFillMask(const QRect& bounds, const QRect& box)
{
    const std::vector<EllipseRow> rows = EllipseRows(box);
    // An empty box also gives empty rows and goes on to an all-clear mask; only a non-empty box
    // with no rows takes the painter path.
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
    // Spans are requested for bounds, and each one writes Right - Left bytes starting at Left, so
    // Right is exclusive here.
    for (const PixelSpan& span : PolygonSpans(bounds, points, mode))
        std::memset(mask.Bits.scanLine(span.Y - mask.Origin.y()) + (span.Left - mask.Origin.x()), 0xFF,
                    static_cast<std::size_t>(span.Right - span.Left));
    return mask;
}

