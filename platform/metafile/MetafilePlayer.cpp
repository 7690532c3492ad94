/*
 * Finds and plays WMF and EMF files, and turns the device-independent bitmaps (DIBs) inside their
 * records into images. ReadMetafileLayout and PlayMetafile hand each file to the per-format code.
 * DecodePackedDib works out where the header and colour table of a packed DIB end. DecodeDib puts
 * a BMP file header in front of those bytes so the bitmap loader can decode them. DrawDib clips
 * the part a record asks for to the decoded image and draws it through the device context.
 */
#include "platform/metafile/MetafilePlayer.h"

#include "platform/drawing/Bitmap.h"
#include "platform/metafile/MetafileDeviceContext.h"

#include <QByteArray>

#include <limits>
#include <utility>

namespace {

constexpr std::uint32_t CoreHeaderSize = 12;  // BITMAPCOREHEADER
constexpr std::uint32_t InfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t BitFields = 3;  // BI_BITFIELDS
constexpr std::uint32_t AlphaBitFields = 6;  // BI_ALPHABITFIELDS

// Writes little-endian, low byte first, as BMP headers store integers: 0x00000436 appends 36 04 00
// 00.
void AppendU32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

std::optional<MetafileLayout> ReadMetafileLayout(const MetafileReader& file)
{
    // EMF is tried first, and any file its reader rejects goes to the WMF reader, so nullopt means
    // neither set of headers matched.
    if (auto emf = ReadEmfLayout(file))
        return emf;
    return ReadWmfLayout(file);
}

void PlayMetafile(const MetafileReader& file, const MetafileLayout& layout, TCanvas& canvas, const TRect& target)
{
    if (layout.Format == MetafileFormat::Emf)
        PlayEmf(file, layout, canvas, target);
    else
        PlayWmf(file, layout, canvas, target);
}

MetafileDib DecodeDib(const MetafileReader& info, const MetafileReader& bits)
{
    // Offset 0 must hold the header size, which is read again for the row order below.
    if (info.Size() < CoreHeaderSize)
        return {};
    // A BMP file is the DIB behind a file header; the bitmap reader checks the
    // rest (sizes, colour table, pixel data all there).
    constexpr std::uint32_t FileHeaderSize = 14;
    // Computed in size_t so the sum cannot wrap: a 40-byte header and 1024 pixel bytes give 1078.
    const std::size_t total = FileHeaderSize + info.Size() + bits.Size();
    if (total > std::numeric_limits<std::uint32_t>::max())
        return {};
    QByteArray file("BM");
    AppendU32(file, static_cast<std::uint32_t>(total));
    // The two reserved 16-bit words are zero.
    AppendU32(file, 0);
    // Pixel data starts right after both headers, at 14 + 40 = 54 for a 40-byte info block.
    AppendU32(file, static_cast<std::uint32_t>(FileHeaderSize + info.Size()));
    const auto infoBytes = info.Bytes(0, info.Size());
    const auto pixelBytes = bits.Bytes(0, bits.Size());
    file.append(reinterpret_cast<const char*>(infoBytes.data()), static_cast<qsizetype>(infoBytes.size()));
    file.append(reinterpret_cast<const char*>(pixelBytes.data()), static_cast<qsizetype>(pixelBytes.size()));
    TBitmap bitmap;
    if (!bitmap.LoadFromStream(file))
        return {};
    // Core headers are always bottom-up; for larger headers a positive height at offset 8 means
    // bottom-up and a negative one means top-down.
    const bool core = info.U32(0) == CoreHeaderSize;
    return {bitmap.Image(), core || info.I32(8) > 0};
}

MetafileDib DecodePackedDib(const MetafileReader& dib)
{
    const std::uint32_t headerSize = dib.U32(0);
    std::uint64_t infoSize = headerSize;
    if (headerSize == CoreHeaderSize) {
        const std::uint32_t bitCount = dib.U16(10);
        // Core colour tables hold 3-byte entries, 2^bitCount of them up to 8 bits: for 8 bits, 12
        // + 3 * 256 = 780.
        infoSize += bitCount <= 8 ? 3ull << bitCount : 0;
    } else if (headerSize >= InfoHeaderSize) {
        const std::uint32_t bitCount = dib.U16(14);
        const std::uint32_t compression = dib.U32(16);
        const std::uint64_t colorsUsed = dib.U32(32);
        // Info colour tables hold 4-byte entries, and a nonzero count of colours used takes
        // precedence: 4 bits with no count gives 40 + 4 * 16 = 104.
        infoSize += 4 * (colorsUsed != 0 ? colorsUsed : bitCount <= 8 ? 1ull << bitCount : 0);
        // Only a plain 40-byte header has its masks after it, three or four of 4 bytes each;
        // larger headers hold them inside.
        if (headerSize == InfoHeaderSize && compression == BitFields)
            infoSize += 12;
        else if (headerSize == InfoHeaderSize && compression == AlphaBitFields)
            infoSize += 16;
    } else {
        // Header sizes below 12 or between 13 and 39 are not a known layout.
        return {};
    }
    // infoSize is 64-bit, so a 2^32-entry colour count cannot wrap past this check.
    if (infoSize > dib.Size())
        return {};
    return DecodeDib(dib.Slice(0, infoSize), dib.Slice(infoSize, dib.Size() - infoSize));
}

MetafileBrush DibPatternBrush(const MetafileDib& dib)
{
    constexpr std::uint32_t DibPattern = 5;  // BS_DIBPATTERN
    MetafileBrush brush;
    if (!dib.Image.isNull()) {
        brush.Style = DibPattern;
        // Without a readable image the default-constructed brush is returned as it is.
        brush.Pattern = std::make_shared<const TBitmap>(dib.Image);
    }
    return brush;
}

void DrawDib(MetafileDeviceContext& dc, const QRectF& dest, const MetafileDib& dib, DibSource source, DibOrigin origin)
{
    if (dib.Image.isNull())
        return;
    // Wide arithmetic: a damaged record's corners may lie far outside int.
    std::int64_t left = source.X;
    std::int64_t right = source.X + source.Width;
    std::int64_t top = source.Y;
    std::int64_t bottom = source.Y + source.Height;
    // QImage rows count from the top, so a bottom-left source in a bottom-up DIB is flipped: image
    // height 100, Y 10, height 20 gives rows 70 to 90.
    if (origin == DibOrigin::BottomLeft && dib.BottomUp) {
        const std::int64_t height = dib.Image.height();
        top = height - (source.Y + source.Height);
        bottom = height - source.Y;
    }
    // A negative extent counts back from the corner, so the two edges are put in order.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // Clipping to the image: X -5, width 20 on a 10-wide image keeps columns 0 to 10.
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, dib.Image.width());
    bottom = std::min<std::int64_t>(bottom, dib.Image.height());
    // Nothing of the source lies inside the image.
    if (left >= right || top >= bottom)
        return;
    // Every edge now lies between 0 and the image size, so the casts to int keep their values.
    dc.DrawImage(dest, dib.Image,
        QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)));
}
