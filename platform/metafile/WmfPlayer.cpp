// Windows metafiles: an optional placeable header (bounds and units per inch),
// the metafile header, then records of 16-bit words. A record is its size in
// words (32 bits), a function number (16 bits) and its parameters, which GDI
// stores last argument first: a point is (y, x), a rectangle bottom, right,
// top, left.

#include "platform/metafile/MetafileDeviceContext.h"
#include "platform/metafile/MetafilePlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::size_t PlaceableHeaderSize = 22;
constexpr std::size_t HeaderSize = 18;  // 9 words
constexpr std::size_t RecordHeaderSize = 6;
constexpr std::uint16_t FunctionEof = 0x0000;
constexpr std::uint16_t FunctionSetWindowOrg = 0x020B;
constexpr std::uint16_t FunctionSetWindowExt = 0x020C;
constexpr std::uint32_t RopSrcCopy = 0x00CC0020;
constexpr int DibRgbColors = 0;  // DIB_RGB_COLORS: a colour table of RGB quads

// The parameters of one record, in words.
class WmfParams {
public:
    explicit WmfParams(const MetafileReader& record) : FRecord(record) { }
    [[nodiscard]] std::size_t Count() const { return (FRecord.Size() - RecordHeaderSize) / 2; }
    [[nodiscard]] std::int16_t operator[](std::size_t i) const { return FRecord.I16(ByteOffset(i)); }
    [[nodiscard]] std::uint16_t U16(std::size_t i) const { return FRecord.U16(ByteOffset(i)); }
    // Two words, low word first.
    [[nodiscard]] std::uint32_t U32(std::size_t i) const { return FRecord.U32(ByteOffset(i)); }
    [[nodiscard]] QPointF Point(std::size_t i) const { return QPointF((*this)[i + 1], (*this)[i]); }  // y, x
    [[nodiscard]] QRectF Box(std::size_t i) const  // bottom, right, top, left
    {
        return QRectF(QPointF((*this)[i + 3], (*this)[i + 2]), QPointF((*this)[i + 1], (*this)[i]));
    }
    // The bytes from word i to the end of the record.
    [[nodiscard]] MetafileReader From(std::size_t i) const
    {
        const std::size_t offset = ByteOffset(i);
        return offset <= FRecord.Size() ? FRecord.Slice(offset, FRecord.Size() - offset) : MetafileReader();
    }

private:
    [[nodiscard]] static std::size_t ByteOffset(std::size_t i) { return RecordHeaderSize + 2 * i; }
    MetafileReader FRecord;
};

// `count` points (x, y) from word `first`; empty when they are not all in the record.
std::vector<QPointF> ReadPoints(const WmfParams& p, std::size_t first, std::size_t count)
{
    std::vector<QPointF> points;
    if (first > p.Count() || count > (p.Count() - first) / 2)
        return points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(p[first + 2 * i], p[first + 2 * i + 1]);
    return points;
}

QString ReadText(const MetafileReader& bytes, std::size_t length)
{
    const auto text = bytes.Bytes(0, std::min(length, bytes.Size()));
    return QString::fromLatin1(reinterpret_cast<const char*>(text.data()), static_cast<qsizetype>(text.size()));
}

void PlayPolyPolygon(MetafileDeviceContext& dc, const WmfParams& p)
{
    const std::size_t polygons = p.U16(0);
    if (polygons >= p.Count())
        return;
    std::vector<std::vector<QPointF>> rings;
    std::size_t next = 1 + polygons;
    for (std::size_t i = 0; i < polygons; ++i) {
        const std::size_t count = p.U16(1 + i);
        std::vector<QPointF> ring = ReadPoints(p, next, count);
        if (ring.size() != count)
            return;
        rings.push_back(std::move(ring));
        next += 2 * count;
    }
    dc.PolyPolygon(rings);
}

MetafileFont ReadFont(const WmfParams& p)
{
    MetafileFont font;
    font.Height = p[0];
    font.Escapement = p[2];
    font.Weight = p[4];
    const MetafileReader flags = p.From(5);
    font.Italic = flags.U8(0) != 0;
    font.Underline = flags.U8(1) != 0;
    font.StrikeOut = flags.U8(2) != 0;
    const MetafileReader face = p.From(9);
    constexpr std::size_t FaceSize = 32;
    const auto name = face.Bytes(0, std::min(FaceSize, face.Size()));
    const auto end = std::find(name.begin(), name.end(), 0);
    font.Face = QString::fromLatin1(reinterpret_cast<const char*>(name.data()), end - name.begin());
    return font;
}

void PlayTextOut(MetafileDeviceContext& dc, const WmfParams& p)
{
    const std::size_t length = p.U16(0);
    const std::size_t textWords = (length + 1) / 2;
    if (1 + textWords + 2 > p.Count())
        return;
    dc.TextOut(p.Point(1 + textWords), ReadText(p.From(1), length), 0, std::nullopt);
}

void PlayExtTextOut(MetafileDeviceContext& dc, const WmfParams& p)
{
    const std::size_t length = p.U16(2);
    const std::uint16_t options = p.U16(3);
    std::optional<QRectF> rect;
    std::size_t textWord = 4;
    if ((options & 0x6) && p.Count() >= 8) {  // ETO_OPAQUE or ETO_CLIPPED: a rectangle left, top, right, bottom
        rect = QRectF(QPointF(p[4], p[5]), QPointF(p[6], p[7]));
        textWord = 8;
    }
    const MetafileReader text = p.From(textWord);
    if (text.Size() < length)
        return;
    dc.TextOut(p.Point(0), ReadText(text, length), options, rect);
}

// DIBBITBLT and DIBSTRETCHBLT without a bitmap are pattern fills; their
// record is (function >> 8) + 3 words long.
bool WithoutBitmap(const WmfParams& p, std::uint16_t function)
{
    return p.Count() == static_cast<std::size_t>(function >> 8);
}

void PlayDibBitBlt(MetafileDeviceContext& dc, const WmfParams& p)
{
    constexpr std::uint16_t Function = 0x0940;
    if (WithoutBitmap(p, Function)) {
        dc.PatBlt(QRectF(p[8], p[7], p[6], p[5]), p.U32(0));
        return;
    }
    // FIXME: only source copies are drawn; masking operations (SRCAND, SRCPAINT...) are skipped.
    if (p.U32(0) != RopSrcCopy)
        return;
    const QRectF dest(p[7], p[6], p[5], p[4]);
    DrawDib(dc, dest, DecodePackedDib(p.From(8)), DibSource{p[3], p[2], p[5], p[4]}, DibOrigin::TopLeft);
}

void PlayDibStretchBlt(MetafileDeviceContext& dc, const WmfParams& p)
{
    constexpr std::uint16_t Function = 0x0B41;
    if (WithoutBitmap(p, Function) || p.U32(0) != RopSrcCopy)
        return;
    const QRectF dest(p[9], p[8], p[7], p[6]);
    DrawDib(dc, dest, DecodePackedDib(p.From(10)), DibSource{p[5], p[4], p[3], p[2]}, DibOrigin::TopLeft);
}

void PlayStretchDib(MetafileDeviceContext& dc, const WmfParams& p)
{
    if (p.U32(0) != RopSrcCopy || p.U16(2) != DibRgbColors)
        return;
    const QRectF dest(p[10], p[9], p[8], p[7]);
    DrawDib(dc, dest, DecodePackedDib(p.From(11)), DibSource{p[6], p[5], p[4], p[3]}, DibOrigin::BottomLeft);
}

// Style and colour usage, then a packed DIB. Only DIBs with their own colours
// make a pattern; the rest still take their slot.
void PlayDibCreatePatternBrush(MetafileDeviceContext& dc, const WmfParams& p)
{
    if (p.U16(1) != DibRgbColors) {
        dc.AddObject(MetafileOtherObject{});
        return;
    }
    dc.AddObject(DibPatternBrush(DecodePackedDib(p.From(2))));
}

struct WmfHandler {
    std::uint16_t Id;  // function number
    std::uint16_t MinParams;  // words the handler reads at least
    void (*Play)(MetafileDeviceContext& dc, const WmfParams& p);
};

using DC = MetafileDeviceContext;
using P = WmfParams;

// Objects that take a slot but are not drawn with: palette, pattern brushes, region.
void AddOther(DC& dc, const P&)
{
    dc.AddObject(MetafileOtherObject{});
}

constexpr std::array Handlers = {
    WmfHandler{0x001E, 0, [](DC& dc, const P&) { dc.SaveDC(); }},
    WmfHandler{0x00F7, 0, AddOther},
    WmfHandler{0x0102, 1, [](DC& dc, const P& p) { dc.SetBkMode(p.U16(0)); }},
    WmfHandler{0x0103, 1, [](DC& dc, const P& p) { dc.SetMapMode(p[0]); }},
    WmfHandler{0x0104, 1, [](DC& dc, const P& p) { dc.SetRop2(p.U16(0)); }},
    WmfHandler{0x0106, 1, [](DC& dc, const P& p) { dc.SetPolyFillMode(p.U16(0)); }},
    WmfHandler{0x0127, 1, [](DC& dc, const P& p) { dc.RestoreDC(p[0]); }},
    WmfHandler{0x012D, 1, [](DC& dc, const P& p) { dc.SelectObject(p.U16(0)); }},
    WmfHandler{0x012E, 1, [](DC& dc, const P& p) { dc.State().TextAlign = p.U16(0); }},
    WmfHandler{0x0142, 2, PlayDibCreatePatternBrush},
    WmfHandler{0x01F0, 1, [](DC& dc, const P& p) { dc.DeleteObject(p.U16(0)); }},
    WmfHandler{0x01F9, 0, AddOther},
    WmfHandler{0x0201, 2, [](DC& dc, const P& p) { dc.State().BkColor = ColorFromColorRef(p.U32(0)); }},
    WmfHandler{0x0209, 2, [](DC& dc, const P& p) { dc.State().TextColor = ColorFromColorRef(p.U32(0)); }},
    WmfHandler{FunctionSetWindowOrg, 2, [](DC& dc, const P& p) { dc.SetWindowOrg(p.Point(0)); }},
    WmfHandler{FunctionSetWindowExt, 2, [](DC& dc, const P& p) { dc.SetWindowExt(QSizeF(p[1], p[0])); }},
    WmfHandler{0x020D, 2, [](DC& dc, const P& p) { dc.SetViewportOrg(p.Point(0)); }},
    WmfHandler{0x020E, 2, [](DC& dc, const P& p) { dc.SetViewportExt(QSizeF(p[1], p[0])); }},
    WmfHandler{0x020F, 2, [](DC& dc, const P& p) { dc.SetWindowOrg(dc.State().WindowOrg + p.Point(0)); }},
    WmfHandler{0x0213, 2, [](DC& dc, const P& p) { dc.LineTo(p.Point(0)); }},
    WmfHandler{0x0214, 2, [](DC& dc, const P& p) { dc.MoveTo(p.Point(0)); }},
    WmfHandler{0x02FA, 5,
        [](DC& dc, const P& p) {
            dc.AddObject(MetafilePen{p.U16(0), double(p[1]), ColorFromColorRef(p.U32(3))});
        }},
    WmfHandler{0x02FB, 9, [](DC& dc, const P& p) { dc.AddObject(ReadFont(p)); }},
    WmfHandler{0x02FC, 4,
        [](DC& dc, const P& p) {
            dc.AddObject(MetafileBrush{p.U16(0), ColorFromColorRef(p.U32(1)), p.U16(3), nullptr});
        }},
    WmfHandler{0x0324, 1, [](DC& dc, const P& p) { dc.Polygon(ReadPoints(p, 1, p.U16(0))); }},
    WmfHandler{0x0325, 1, [](DC& dc, const P& p) { dc.Polyline(ReadPoints(p, 1, p.U16(0))); }},
    WmfHandler{0x0415, 4, [](DC& dc, const P& p) { dc.ExcludeClipRect(p.Box(0)); }},
    WmfHandler{0x0416, 4, [](DC& dc, const P& p) { dc.IntersectClipRect(p.Box(0)); }},
    WmfHandler{0x0418, 4, [](DC& dc, const P& p) { dc.Ellipse(p.Box(0)); }},
    WmfHandler{0x041B, 4, [](DC& dc, const P& p) { dc.Rectangle(p.Box(0)); }},
    WmfHandler{0x0521, 3, PlayTextOut},
    WmfHandler{0x0538, 1, PlayPolyPolygon},
    WmfHandler{0x061C, 6, [](DC& dc, const P& p) { dc.RoundRect(p.Box(2), QSizeF(p[1], p[0])); }},
    WmfHandler{0x061D, 6, [](DC& dc, const P& p) { dc.PatBlt(QRectF(p[5], p[4], p[3], p[2]), p.U32(0)); }},
    WmfHandler{0x06FF, 0, AddOther},
    WmfHandler{0x0817, 8, [](DC& dc, const P& p) { dc.ArcShape(DC::ArcKind::Arc, p.Box(4), p.Point(2), p.Point(0)); }},
    WmfHandler{0x081A, 8, [](DC& dc, const P& p) { dc.ArcShape(DC::ArcKind::Pie, p.Box(4), p.Point(2), p.Point(0)); }},
    WmfHandler{
        0x0830, 8, [](DC& dc, const P& p) { dc.ArcShape(DC::ArcKind::Chord, p.Box(4), p.Point(2), p.Point(0)); }},
    WmfHandler{0x0940, 8, PlayDibBitBlt},
    WmfHandler{0x0A32, 4, PlayExtTextOut},
    WmfHandler{0x0B41, 10, PlayDibStretchBlt},
    WmfHandler{0x0F43, 11, PlayStretchDib},
};

static_assert(SortedById(Handlers));

// Calls `visit(function, record)` for each record from `offset` until the end
// record, damage or `visit` answering false. Answers whether at least one
// whole record was found.
template <typename Visit>
bool WalkRecords(const MetafileReader& file, std::size_t offset, Visit visit)
{
    bool any = false;
    while (file.Has(offset, RecordHeaderSize)) {
        const std::uint64_t bytes = 2ull * file.U32(offset);
        if (bytes < RecordHeaderSize || !file.Has(offset, bytes))
            break;
        any = true;
        const std::uint16_t function = file.U16(offset + 4);
        if (function == FunctionEof || !visit(function, file.Slice(offset, bytes)))
            break;
        offset += bytes;
    }
    return any;
}

}  // namespace

std::optional<MetafileLayout> ReadWmfLayout(const MetafileReader& file)
{
    MetafileLayout layout;
    layout.Format = MetafileFormat::Wmf;
    std::size_t header = 0;
    const bool placeable = file.U32(0) == PlaceableKey;
    if (placeable) {
        // Bounds left, top, right, bottom in units of 1/inch of an inch. The
        // checksum is not checked: writers get it wrong and it guards nothing.
        const int inch = file.U16(14);
        if (!file.Has(0, PlaceableHeaderSize) || inch == 0)
            return std::nullopt;
        const QPointF topLeft(file.I16(6), file.I16(8));
        const QPointF bottomRight(file.I16(10), file.I16(12));
        layout.Frame = QRectF(topLeft, bottomRight);
        const auto pixels = [inch](double units) { return static_cast<int>(std::lround(std::abs(units) * 96 / inch)); };
        layout.Size = QSize(pixels(layout.Frame.width()), pixels(layout.Frame.height()));
        header = PlaceableHeaderSize;
    }
    const std::uint16_t type = file.U16(header);
    const std::uint16_t version = file.U16(header + 4);
    if (!file.Has(header, HeaderSize) || (type != 1 && type != 2) || file.U16(header + 2) != HeaderSize / 2
        || (version != 0x0100 && version != 0x0300))
        return std::nullopt;
    layout.FirstRecord = header + HeaderSize;
    layout.ObjectSlots = file.U16(header + 10);
    std::optional<QPointF> origin;
    std::optional<QSizeF> extent;
    const bool records
        = WalkRecords(file, layout.FirstRecord, [&](std::uint16_t function, const MetafileReader& record) {
              const WmfParams p(record);
              if (function == FunctionSetWindowOrg && p.Count() >= 2)
                  origin = p.Point(0);
              else if (function == FunctionSetWindowExt && p.Count() >= 2)
                  extent = QSizeF(p[1], p[0]);
              return !placeable && !extent;
          });
    if (!records)
        return std::nullopt;
    if (!placeable && extent) {
        // Without a placeable header the first window is the picture, one unit a pixel.
        layout.Frame = QRectF(origin.value_or(QPointF()), *extent);
        layout.Size = QSize(static_cast<int>(std::abs(extent->width())), static_cast<int>(std::abs(extent->height())));
    }
    return layout;
}

void PlayWmf(const MetafileReader& file, const MetafileLayout& layout, TCanvas& canvas, const TRect& target)
{
    // The window and the viewport start as the frame, so a file that sets no
    // mapping draws in frame units; its own window records then map onto the frame.
    MetafileDcState initial;
    initial.MapMode = 8;  // MM_ANISOTROPIC
    initial.WindowOrg = initial.ViewportOrg = layout.Frame.topLeft();
    initial.WindowExt = initial.ViewportExt = layout.Frame.size();
    MetafilePlacement placement;
    placement.Frame = layout.Frame;
    placement.Target = target;
    placement.DevicePixelsPerMm = layout.DevicePixelsPerMm;
    placement.ObjectSlots = layout.ObjectSlots;
    MetafileDeviceContext dc(canvas, placement, initial);
    WalkRecords(file, layout.FirstRecord, [&](std::uint16_t function, const MetafileReader& record) {
        const WmfParams p(record);
        if (const WmfHandler* handler = FindHandler(Handlers, function); handler && p.Count() >= handler->MinParams)
            handler->Play(dc, p);
        return true;
    });
}
