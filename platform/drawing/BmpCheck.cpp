/*
 * Reads the fields of a BMP header and decides, before any pixels are allocated, whether the sizes
 * the file states agree with its bytes. ReadBmpHeader accepts only known info-header sizes and
 * reads each field only when that header kind has it. IsSoundBmp then rejects bad dimensions,
 * pixel counts and bit depths, and checks that uncompressed rows fit in the data, that run-length
 * data stays inside the image and that palette indices stay below a short palette's colour count.
 * Encodings it does not check pass through for Qt to judge.
 */
#include "platform/drawing/BmpCheck.h"

#include "platform/drawing/Graphic.h"

#include <QtEndian>

#include <cstdint>

namespace {

constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiRle8 = 1;
constexpr std::uint32_t BiRle4 = 2;

// Reads little-endian values at byte offsets with no bounds check of its own; callers compare
// offsets with Size first.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : FData(reinterpret_cast<const uchar*>(bytes.constData())), FSize(bytes.size())
    {
    }
    [[nodiscard]] qsizetype Size() const { return FSize; }
    [[nodiscard]] std::uint32_t U32(qsizetype at) const { return qFromLittleEndian<quint32>(FData + at); }
    [[nodiscard]] std::int32_t I32(qsizetype at) const { return qFromLittleEndian<qint32>(FData + at); }
    [[nodiscard]] std::uint16_t U16(qsizetype at) const { return qFromLittleEndian<quint16>(FData + at); }
    [[nodiscard]] uchar Byte(qsizetype at) const { return FData[at]; }

private:
    const uchar* FData;
    qsizetype FSize;
};

// Walks run-length data; false when a run would write outside the image.
bool RleStaysInside(const Reader& in, qsizetype pos, const BmpHeader& info)
{
    const bool four = info.compression == BiRle4;
    std::int64_t x = 0;
    std::int64_t y = 0;
    while (pos + 1 < in.Size()) {
        const int count = in.Byte(pos);
        const int value = in.Byte(pos + 1);
        pos += 2;
        // A nonzero count is an encoded run on the current row; a run past the right edge or on a
        // row below the image fails.
        if (count > 0) {
            if (x + count > info.width || y >= info.height)
                return false;
            x += count;
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // delta
            // A delta cut off by the end of the data is accepted like any other early end.
            if (pos + 1 >= in.Size())
                return true;
            // A delta only moves the position, so it is not checked here; the next run that writes
            // is.
            x += in.Byte(pos);
            y += in.Byte(pos + 1);
            pos += 2;
        } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
            if (x + value > info.width || y >= info.height)
                return false;
            x += value;
            // Absolute data is padded to 2 bytes: 5 pixels of RLE4 take 3 bytes and are skipped as
            // 4.
            const qsizetype bytes = four ? (value + 1) / 2 : value;
            pos += (bytes + 1) & ~qsizetype(1);
        }
    }
    return true;  // data ending early leaves the rest blank, as on Windows
}

bool IndicesInsidePalette(
    const Reader& in, qsizetype pos, const BmpHeader& info, std::int64_t rowSize, std::int64_t colors)
{
    const int bits = info.bitCount;
    const int mask = (1 << bits) - 1;
    const std::int64_t rows = info.height < 0 ? -info.height : info.height;
    for (std::int64_t y = 0; y < rows; ++y) {
        const qsizetype row = pos + qsizetype(y * rowSize);
        for (std::int64_t x = 0; x < info.width; ++x) {
            const std::int64_t bit = x * bits;
            // Indices are packed from the high bits: with 4 bits, pixel 0 is at shift 4 and pixel
            // 1 at shift 0.
            const int shift = 8 - bits - int(bit % 8);
            if (((in.Byte(row + qsizetype(bit / 8)) >> shift) & mask) >= colors)
                return false;
        }
    }
    return true;
}

}  // namespace

std::optional<BmpHeader> ReadBmpHeader(const QByteArray& bytes)
{
    const Reader in(bytes);
    // 26 bytes reach the end of the core header's fields.
    if (in.Size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    BmpHeader header;
    header.dataOffset = in.U32(10);
    header.infoSize = in.U32(14);
    switch (header.infoSize) {
    case 12:
    case 16:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124:
        break;
    default:
        return std::nullopt;
    }
    // The whole info header must lie inside the file.
    if (14 + qsizetype(header.infoSize) > in.Size())
        return std::nullopt;
    if (header.infoSize == 12) {  // OS/2 1.x core header
        header.width = in.U16(18);
        header.height = in.U16(20);
        header.planes = in.U16(22);
        header.bitCount = in.U16(24);
        return header;
    }
    header.width = in.I32(18);
    header.height = in.I32(22);
    header.planes = in.U16(26);
    header.bitCount = in.U16(28);
    // Each later field is read only when the header is long enough to hold it.
    if (header.infoSize >= 20)
        header.compression = in.U32(30);
    if (header.infoSize >= 24)
        header.sizeImage = in.U32(34);
    if (header.infoSize >= 36)
        header.colorsUsed = in.U32(46);
    return header;
}

bool IsSoundBmp(const QByteArray& bytes)
{
    const std::optional<BmpHeader> header = ReadBmpHeader(bytes);
    if (!header || header->dataOffset > std::uint64_t(bytes.size()))
        return false;
    const BmpHeader& info = *header;
    const Reader in(bytes);
    const std::uint32_t dataOffset = info.dataOffset;
    if (info.width <= 0 || info.height == 0)
        return false;
    if (TooManyPixels(info.width, info.height < 0 ? -info.height : info.height))
        return false;
    switch (info.bitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    const std::int64_t available = in.Size() - std::int64_t(dataOffset);
    if (info.sizeImage > available)
        return false;
    const std::int64_t rows = info.height < 0 ? -info.height : info.height;
    if (info.compression == BiRle8 || info.compression == BiRle4) {
        // Run-length data must be bottom-up and match its encoding's bit depth.
        if (info.height < 0 || info.bitCount != (info.compression == BiRle8 ? 8 : 4))
            return false;
        return RleStaysInside(in, dataOffset, info);
    }
    if (info.compression != BiRgb && info.compression != 3 && info.compression != 6)
        return true;  // other encodings are Qt's to accept or refuse
    // Uncompressed rows padded to 4 bytes must all fit after the data offset.
    const std::int64_t rowSize = ((info.width * info.bitCount + 31) / 32) * 4;
    if (rowSize * rows > available)
        return false;
    if (info.bitCount <= 8) {
        const std::int64_t maxColors = std::int64_t(1) << info.bitCount;
        if (info.colorsUsed > maxColors)
            return false;
        // Scanning is needed only for a palette shorter than the depth allows: an 8-bit file with
        // colorsUsed 16 fails on any index from 16 to 255.
        if (info.colorsUsed > 0 && info.colorsUsed < maxColors && info.compression == BiRgb)
            return IndicesInsidePalette(in, dataOffset, info, rowSize, info.colorsUsed);
    }
    return true;
}
