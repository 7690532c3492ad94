// Enhanced metafiles: records of 32-bit fields, each a type and a byte size
// (a multiple of 4) followed by its fields. The first record is the header
// with the signature " EMF", the frame in 0.01 mm and the reference device's
// size in pixels and millimetres; the frame, converted to that device's
// pixels, is the part of the page a picture shows.

#include "platform/metafile/MetafileDeviceContext.h"
#include "platform/metafile/MetafilePlayer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::uint32_t TypeHeader = 1;
constexpr std::uint32_t TypeEof = 14;
constexpr std::uint32_t Signature = 0x464D4520;  // " EMF"
// A shorter header could not hold the device size in millimetres, which ReadEmfLayout reads up to
// byte 88.
constexpr std::size_t MinHeaderSize = 88;
// Type and size, the two fields every record starts with; PlayEmf needs both in the file before it
// reads a record.
constexpr std::size_t RecordHeaderSize = 8;
constexpr std::uint32_t RopSrcCopy = 0x00CC0020;

using DC = MetafileDeviceContext;
using R = MetafileReader;

QPointF Point(const R& r, std::size_t at)
{
    return QPointF(r.I32(at), r.I32(at + 4));
}
QSizeF Extent(const R& r, std::size_t at)
{
    return QSizeF(r.I32(at), r.I32(at + 4));
}
// A RECTL: left, top, right, bottom.
QRectF Box(const R& r, std::size_t at)
{
    // Built from two corners, so width is right minus left: a RECTL with right below left gives a
    // negative width.
    return QRectF(Point(r, at), Point(r, at + 8));
}

// `count` points of 16 or 32-bit coordinates from byte `at`; empty when they
// are not all in the record.
template <int CoordinateBytes>
std::vector<QPointF> ReadPoints(const R& r, std::size_t at, std::size_t count)
{
    // Comparing count with the room left by division, not count times PointBytes with the room,
    // keeps a huge count from wrapping: a 100-byte record with points from 28 and 4-byte
    // coordinates takes at most 9.
    constexpr std::size_t PointBytes = 2 * CoordinateBytes;
    std::vector<QPointF> points;
    if (at > r.Size() || count > (r.Size() - at) / PointBytes)
        return points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = at + i * PointBytes;
        if constexpr (CoordinateBytes == 2)
            points.emplace_back(r.I16(p), r.I16(p + 2));
        else
            points.emplace_back(r.I32(p), r.I32(p + 4));
    }
    return points;
}

// POLYLINE16 and friends: bounds, a count at byte 24, the points from byte 28.
template <int CoordinateBytes>
std::vector<QPointF> PolyPoints(const R& r)
{
    // A count running past the record's end yields no points at all, not a partial list.
    return ReadPoints<CoordinateBytes>(r, 28, r.U32(24));
}

// POLYPOLYGON16 and friends: bounds, the number of polygons, the total number
// of points, a count per polygon, then the points. Empty when the counts
// disagree with each other or the record.
template <int CoordinateBytes>
std::vector<std::vector<QPointF>> PolyPolyPoints(const R& r)
{
    constexpr std::size_t CountsAt = 32;
    const std::size_t polygons = r.U32(24);
    const std::size_t total = r.U32(28);
    // Bounds the per-polygon counts by the record; the 32-byte minimum in the table keeps Size()
    // minus CountsAt from wrapping.
    if (polygons > (r.Size() - CountsAt) / 4)
        return {};
    // The points start right after the counts: with two polygons, at byte 40.
    const std::vector<QPointF> points = ReadPoints<CoordinateBytes>(r, CountsAt + 4 * polygons, total);
    if (points.size() != total)
        return {};
    std::vector<std::vector<QPointF>> rings;
    std::size_t next = 0;
    for (std::size_t i = 0; i < polygons; ++i) {
        const std::size_t count = r.U32(CountsAt + 4 * i);
        // Written as count against total minus next so the sum cannot wrap. Counts 3 and 4 with a
        // total of 7 give rings of 3 and 4 points; a total of 6 fails on the second ring. Counts
        // summing below the total leave the trailing points unused.
        if (count > total - next)
            return {};
        rings.emplace_back(points.begin() + static_cast<std::ptrdiff_t>(next),
            points.begin() + static_cast<std::ptrdiff_t>(next + count));
        next += count;
    }
    return rings;
}

template <int CoordinateBytes>
void PlayPolyPolyline(DC& dc, const R& r)
{
    // Each ring is drawn as its own open polyline, while PlayPolyPolygon hands every ring to one
    // PolyPolygon call.
    for (const auto& ring : PolyPolyPoints<CoordinateBytes>(r))
        dc.Polyline(ring);
}

template <int CoordinateBytes>
void PlayPolyPolygon(DC& dc, const R& r)
{
    dc.PolyPolygon(PolyPolyPoints<CoordinateBytes>(r));
}

QString ReadUtf16(const R& r, std::size_t at, std::size_t count)
{
    // Two bytes per character from `at`; empty when they do not all fit in the record.
    if (!r.Has(at, 2 * count))
        return {};
    QString text;
    text.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i)
        text.append(QChar(r.U16(at + 2 * i)));
    return text;
}

void PlayCreateFont(DC& dc, const R& r)
{
    MetafileFont font;
    // Height, escapement and weight are signed fields at 12, 20 and 28; italic, underline and
    // strike-out are single bytes at 32 to 34, any nonzero byte meaning set.
    font.Height = r.I32(12);
    font.Escapement = r.I32(20);
    font.Weight = r.I32(28);
    font.Italic = r.U8(32) != 0;
    font.Underline = r.U8(33) != 0;
    font.StrikeOut = r.U8(34) != 0;
    // The face takes a fixed 32 characters from byte 40, ending at byte 104, which is the minimum
    // size of its table entry; it is cut at its first null character.
    constexpr std::size_t FaceCharacters = 32;
    font.Face = ReadUtf16(r, 40, FaceCharacters);
    if (const qsizetype end = font.Face.indexOf(QChar(0)); end >= 0)
        font.Face.truncate(end);
    dc.PutObject(r.U32(8), std::move(font));
}

void PlayExtCreatePen(DC& dc, const R& r)
{
    constexpr std::uint32_t BrushNull = 1;
    constexpr std::uint32_t PenNull = 5;
    // A pen whose brush style at 36 is BrushNull becomes PenNull; otherwise the style at 28 is
    // kept. Width comes from 32 and colour from 40, so the fields end at 44, within the entry's
    // 48.
    const std::uint32_t style = r.U32(36) == BrushNull ? PenNull : r.U32(28);
    dc.PutObject(r.U32(8), MetafilePen{style, double(r.U32(32)), ColorFromColorRef(r.U32(40))});
}

// EXTTEXTOUTA and EXTTEXTOUTW: bounds, graphics mode, scales, then the text
// record: reference point, character count, string offset, options, rectangle.
template <bool Wide>
void PlayExtTextOut(DC& dc, const R& r)
{
    // These offsets count from the record's start: the string offset at 48 points into this same
    // record.
    const std::size_t count = r.U32(44);
    const std::size_t at = r.U32(48);
    const std::uint32_t options = r.U32(52);
    QString text;
    if constexpr (Wide) {
        text = ReadUtf16(r, at, count);
    } else {
        const auto bytes = r.Bytes(at, count);
        text = QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    // A text of another length than its count, as when it runs past the record, drops the whole
    // call instead of drawing part of it.
    if (static_cast<std::size_t>(text.size()) != count)
        return;
    // The box at 56 is read only when bit 1 or bit 2 of the options is set; otherwise TextOut gets
    // no rectangle.
    const std::optional<QRectF> rect = (options & 0x6) ? std::optional(Box(r, 56)) : std::nullopt;
    dc.TextOut(Point(r, 36), text, options, rect);
}

// A bitmap given by offsets and sizes within the record.
MetafileDib RecordDib(const R& r, std::size_t fields)
{
    // Four fields from `fields`: the header's offset and size, then the bits' offset and size,
    // each counted from the record's start.
    const R info = r.Slice(r.U32(fields), r.U32(fields + 4));
    const R bits = r.Slice(r.U32(fields + 8), r.U32(fields + 12));
    return DecodeDib(info, bits);
}

// BITBLT and STRETCHBLT: destination x, y, cx, cy at 24, the raster operation
// at 40, the source origin at 44, the bitmap fields at 84, the source extent
// (STRETCHBLT only) at 100. Without a bitmap they are pattern fills.
template <bool Stretch>
void PlayBitBlt(DC& dc, const R& r)
{
    const QRectF dest(Point(r, 24), Extent(r, 32));
    const std::uint32_t rop = r.U32(40);
    // A zero header size at 88 means the record carries no bitmap, so only the raster operation
    // fills the destination.
    if (r.U32(88) == 0) {
        dc.PatBlt(dest, rop);
        return;
    }
    if (rop != RopSrcCopy)  // FIXME: masking operations (SRCAND, SRCPAINT...) are skipped
        return;
    // BitBlt has no source extent of its own and reuses the destination's at 32, so the bitmap is
    // copied unscaled.
    const std::size_t extent = Stretch ? 100 : 32;
    const DibSource source{r.I32(44), r.I32(48), r.I32(extent), r.I32(extent + 4)};
    DrawDib(dc, dest, RecordDib(r, 84), source, DibOrigin::TopLeft);
}

void PlayStretchDiBits(DC& dc, const R& r)
{
    if (r.U32(68) != RopSrcCopy || r.U32(64) != 0)  // SRCCOPY with DIB_RGB_COLORS
        return;
    // The destination origin sits at 24 but its extent at 72, after the source fields from 32 to
    // 48 and the bitmap fields from 48 to 64.
    const QRectF dest(Point(r, 24), Extent(r, 72));
    const DibSource source{r.I32(32), r.I32(36), r.I32(40), r.I32(44)};
    DrawDib(dc, dest, RecordDib(r, 48), source, DibOrigin::BottomLeft);
}

// Only the form that removes clipping (no region data, RGN_COPY) is played.
// FIXME: clip regions given as rectangle lists are ignored.
void PlayExtSelectClipRgn(DC& dc, const R& r)
{
    constexpr std::uint32_t RegionCopy = 5;
    // Field 8 is the size of the region data and field 12 the mode; any other pair leaves the clip
    // as it was.
    if (r.U32(8) == 0 && r.U32(12) == RegionCopy)
        dc.ResetClip();
}

QTransform ReadXForm(const R& r, std::size_t at)
{
    // The six floats in QTransform's m11, m12, m21, m22, dx, dy order, 24 bytes from `at`.
    return QTransform(r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20));
}

void AddOther(DC& dc, const R& r)
{
    // Records whose objects are not played still take their slot at 8, holding an empty
    // MetafileOtherObject.
    dc.PutObject(r.U32(8), MetafileOtherObject{});
}

// Brush index, colour usage, then the bitmap fields.
void PlayCreateDibPatternBrush(DC& dc, const R& r)
{
    if (r.U32(12) != 0) {  // DIB_PAL_COLORS: palette indices, no colours of its own
        AddOther(dc, r);
        return;
    }
    dc.PutObject(r.U32(8), DibPatternBrush(RecordDib(r, 16)));
}

struct EmfHandler {
    std::uint32_t Id;  // record type
    std::uint32_t MinSize;  // bytes of the record the handler reads at least
    void (*Play)(DC& dc, const R& r);
};

// Each MinSize is where the furthest fixed field its handler reads ends: the arc records read a
// box from 8 to 24 and two points up to 40. Type 35 reads only the transform and always passes
// mode 4, hence 32 against 36 for type 36, which reads its mode at 32.
constexpr std::array Handlers = {
    EmfHandler{2, 28, [](DC& dc, const R& r) { dc.PolyBezier(PolyPoints<4>(r)); }},
    EmfHandler{3, 28, [](DC& dc, const R& r) { dc.Polygon(PolyPoints<4>(r)); }},
    EmfHandler{4, 28, [](DC& dc, const R& r) { dc.Polyline(PolyPoints<4>(r)); }},
    EmfHandler{5, 28, [](DC& dc, const R& r) { dc.PolyBezierTo(PolyPoints<4>(r)); }},
    EmfHandler{6, 28, [](DC& dc, const R& r) { dc.PolylineTo(PolyPoints<4>(r)); }},
    EmfHandler{7, 32, PlayPolyPolyline<4>},
    EmfHandler{8, 32, PlayPolyPolygon<4>},
    EmfHandler{9, 16, [](DC& dc, const R& r) { dc.SetWindowExt(Extent(r, 8)); }},
    EmfHandler{10, 16, [](DC& dc, const R& r) { dc.SetWindowOrg(Point(r, 8)); }},
    EmfHandler{11, 16, [](DC& dc, const R& r) { dc.SetViewportExt(Extent(r, 8)); }},
    EmfHandler{12, 16, [](DC& dc, const R& r) { dc.SetViewportOrg(Point(r, 8)); }},
    EmfHandler{17, 12, [](DC& dc, const R& r) { dc.SetMapMode(r.I32(8)); }},
    EmfHandler{18, 12, [](DC& dc, const R& r) { dc.SetBkMode(r.U32(8)); }},
    EmfHandler{19, 12, [](DC& dc, const R& r) { dc.SetPolyFillMode(r.U32(8)); }},
    EmfHandler{20, 12, [](DC& dc, const R& r) { dc.SetRop2(r.U32(8)); }},
    EmfHandler{22, 12, [](DC& dc, const R& r) { dc.State().TextAlign = r.U32(8); }},
    EmfHandler{24, 12, [](DC& dc, const R& r) { dc.State().TextColor = ColorFromColorRef(r.U32(8)); }},
    EmfHandler{25, 12, [](DC& dc, const R& r) { dc.State().BkColor = ColorFromColorRef(r.U32(8)); }},
    EmfHandler{27, 16, [](DC& dc, const R& r) { dc.MoveTo(Point(r, 8)); }},
    EmfHandler{29, 24, [](DC& dc, const R& r) { dc.ExcludeClipRect(Box(r, 8)); }},
    EmfHandler{30, 24, [](DC& dc, const R& r) { dc.IntersectClipRect(Box(r, 8)); }},
    EmfHandler{33, 8, [](DC& dc, const R&) { dc.SaveDC(); }},
    EmfHandler{34, 12, [](DC& dc, const R& r) { dc.RestoreDC(r.I32(8)); }},
    EmfHandler{35, 32, [](DC& dc, const R& r) { dc.ModifyWorldTransform(ReadXForm(r, 8), 4); }},
    EmfHandler{36, 36, [](DC& dc, const R& r) { dc.ModifyWorldTransform(ReadXForm(r, 8), r.U32(32)); }},
    EmfHandler{37, 12, [](DC& dc, const R& r) { dc.SelectObject(r.U32(8)); }},
    EmfHandler{38, 28,
        [](DC& dc, const R& r) {
            // Style at 12, width read signed at 16, colour at 24; the four bytes at 20 are not
            // read, and the entry's 28 covers the colour.
            dc.PutObject(r.U32(8), MetafilePen{r.U32(12), double(r.I32(16)), ColorFromColorRef(r.U32(24))});
        }},
    EmfHandler{39, 24,
        [](DC& dc, const R& r) {
            // Style at 12, colour at 16 and the field at 20 go into the brush, whose fourth member
            // is null; the fields end at 24, the entry's minimum.
            dc.PutObject(r.U32(8), MetafileBrush{r.U32(12), ColorFromColorRef(r.U32(16)), r.U32(20), nullptr});
        }},
    EmfHandler{40, 12, [](DC& dc, const R& r) { dc.DeleteObject(r.U32(8)); }},
    EmfHandler{42, 24, [](DC& dc, const R& r) { dc.Ellipse(Box(r, 8)); }},
    EmfHandler{43, 24, [](DC& dc, const R& r) { dc.Rectangle(Box(r, 8)); }},
    EmfHandler{44, 32, [](DC& dc, const R& r) { dc.RoundRect(Box(r, 8), Extent(r, 24)); }},
    EmfHandler{
        45, 40, [](DC& dc, const R& r) { dc.ArcShape(DC::ArcKind::Arc, Box(r, 8), Point(r, 24), Point(r, 32)); }},
    EmfHandler{
        46, 40, [](DC& dc, const R& r) { dc.ArcShape(DC::ArcKind::Chord, Box(r, 8), Point(r, 24), Point(r, 32)); }},
    EmfHandler{
        47, 40, [](DC& dc, const R& r) { dc.ArcShape(DC::ArcKind::Pie, Box(r, 8), Point(r, 24), Point(r, 32)); }},
    EmfHandler{49, 12, AddOther},
    EmfHandler{54, 16, [](DC& dc, const R& r) { dc.LineTo(Point(r, 8)); }},
    EmfHandler{59, 8, [](DC& dc, const R&) { dc.BeginPath(); }},
    EmfHandler{60, 8, [](DC& dc, const R&) { dc.EndPath(); }},
    EmfHandler{61, 8, [](DC& dc, const R&) { dc.CloseFigure(); }},
    EmfHandler{62, 8, [](DC& dc, const R&) { dc.FillPath(false); }},
    EmfHandler{63, 8, [](DC& dc, const R&) { dc.FillPath(true); }},
    EmfHandler{64, 8, [](DC& dc, const R&) { dc.StrokePath(); }},
    EmfHandler{68, 8, [](DC& dc, const R&) { dc.AbortPath(); }},
    EmfHandler{75, 16, PlayExtSelectClipRgn},
    EmfHandler{76, 100, PlayBitBlt<false>},
    EmfHandler{77, 108, PlayBitBlt<true>},
    EmfHandler{81, 80, PlayStretchDiBits},
    EmfHandler{82, 104, PlayCreateFont},
    EmfHandler{83, 76, PlayExtTextOut<false>},
    EmfHandler{84, 76, PlayExtTextOut<true>},
    EmfHandler{85, 28, [](DC& dc, const R& r) { dc.PolyBezier(PolyPoints<2>(r)); }},
    EmfHandler{86, 28, [](DC& dc, const R& r) { dc.Polygon(PolyPoints<2>(r)); }},
    EmfHandler{87, 28, [](DC& dc, const R& r) { dc.Polyline(PolyPoints<2>(r)); }},
    EmfHandler{88, 28, [](DC& dc, const R& r) { dc.PolyBezierTo(PolyPoints<2>(r)); }},
    EmfHandler{89, 28, [](DC& dc, const R& r) { dc.PolylineTo(PolyPoints<2>(r)); }},
    EmfHandler{90, 32, PlayPolyPolyline<2>},
    EmfHandler{91, 32, PlayPolyPolygon<2>},
    EmfHandler{93, 12, AddOther},
    EmfHandler{94, 32, PlayCreateDibPatternBrush},
    EmfHandler{95, 48, PlayExtCreatePen},
};

// Computed at compile time over the whole table, so an edit to Handlers that breaks this check
// stops the build.
static_assert(SortedById(Handlers));

}  // namespace

std::optional<MetafileLayout> ReadEmfLayout(const MetafileReader& file)
{
    // The header must be type 1, hold the signature at 40, be a multiple of 4 no shorter than
    // MinHeaderSize and lie wholly in the file; records begin right after it.
    const std::size_t headerSize = file.U32(4);
    if (file.U32(0) != TypeHeader || file.U32(40) != Signature || headerSize < MinHeaderSize || headerSize % 4 != 0
        || !file.Has(0, headerSize))
        return std::nullopt;
    MetafileLayout layout;
    layout.Format = MetafileFormat::Emf;
    layout.FirstRecord = headerSize;
    // The number of object slots comes from the header's 16-bit field at 56.
    layout.ObjectSlots = file.U16(56);
    const QSizeF devicePixels(file.I32(72), file.I32(76));
    const QSizeF deviceMm(file.I32(80), file.I32(84));
    // Pixels per millimetre is set only when all four device values are positive, so there is
    // never a division by zero; otherwise it keeps MetafileLayout's initial value.
    if (devicePixels.width() > 0 && devicePixels.height() > 0 && deviceMm.width() > 0 && deviceMm.height() > 0)
        layout.DevicePixelsPerMm
            = QSizeF(devicePixels.width() / deviceMm.width(), devicePixels.height() / deviceMm.height());
    // The frame is in 0.01 mm.
    const QRectF frame = Box(file, 24);
    // Hundredths of a millimetre times pixels per millimetre over 100 give device pixels: at 3.78
    // pixels per millimetre, a right edge of 21000 lands near 794.
    const QSizeF perUnit = layout.DevicePixelsPerMm / 100;
    layout.Frame = QRectF(QPointF(frame.left() * perUnit.width(), frame.top() * perUnit.height()),
        QPointF(frame.right() * perUnit.width(), frame.bottom() * perUnit.height()));
    const auto pixels
        = [](double hundredthsMm) { return static_cast<int>(std::lround(std::abs(hundredthsMm) * 96 / 2540)); };
    layout.Size = QSize(pixels(frame.width()), pixels(frame.height()));
    return layout;
}

void PlayEmf(const MetafileReader& file, const MetafileLayout& layout, TCanvas& canvas, const TRect& target)
{
    MetafilePlacement placement;
    placement.Frame = layout.Frame;
    placement.Target = target;
    placement.DevicePixelsPerMm = layout.DevicePixelsPerMm;
    placement.ObjectSlots = layout.ObjectSlots;
    MetafileDeviceContext dc(canvas, placement, MetafileDcState{});
    // A record is read only while its 8-byte type and size lie in the file; running out of bytes
    // ends playback.
    for (std::size_t offset = layout.FirstRecord; file.Has(offset, RecordHeaderSize);) {
        const std::uint32_t type = file.U32(offset);
        const std::size_t size = file.U32(offset + 4);
        // A size below 8 would never move offset forward and the loop would not end; a record past
        // the file's end, or TypeEof, also ends playback.
        if (size < RecordHeaderSize || !file.Has(offset, size) || type == TypeEof)
            break;
        // Unknown types and records shorter than their handler's minimum are stepped over; each
        // handler sees only its own record, so the offsets it reads count from that record's
        // start.
        if (const EmfHandler* handler = FindHandler(Handlers, type); handler && size >= handler->MinSize)
            handler->Play(dc, file.Slice(offset, size));
        offset += size;
    }
}
