/*
 * Decodes only the plainest BMP files: uncompressed 24- or 32-bit bottom-up pixels behind a
 * 40-byte info header, with no palette. ReadBmpHeader parses the header, and each file row is then
 * copied into a Qt image of matching layout. Anything else gives a null image.
 */
#include "platform/drawing/PlainBmp.h"

#include "platform/drawing/BmpCheck.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr qsizetype FileHeaderSize = 14;
constexpr qsizetype InfoHeaderSize = 40;

}  // namespace

QImage DecodePlainBmp(const QByteArray& bytes)
{
    const std::optional<BmpHeader> header = ReadBmpHeader(bytes);
    if (!header)
        return {};
    const qint64 pixelOffset = header->dataOffset;
    const qint64 width = header->width;
    const qint64 height = header->height;
    const int bitCount = header->bitCount;
    // A negative height (a top-down file), a palette and any compression are all refused.
    if (header->infoSize != InfoHeaderSize || header->planes != 1 || header->compression != 0 || header->colorsUsed != 0
        || width <= 0 || height <= 0 || (bitCount != 24 && bitCount != 32)
        || pixelOffset < FileHeaderSize + InfoHeaderSize)
        return {};
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const int bytesPerPixel = bitCount / 8;
    // Rows are padded to whole 32-bit words. For example, width 5 at 24 bits gives (120 + 31) / 32
    // * 4 = 16 bytes per row: 15 used and 1 padding.
    const qint64 rowSize = (width * bitCount + 31) / 32 * 4;
    // The whole pixel block must lie inside the file before any row is read.
    if (pixelOffset + rowSize * height > bytes.size())
        return {};
    QImage image(int(width), int(height), bitCount == 24 ? QImage::Format_RGB888 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        // The file stores the bottom row first, so image row y reads file row height - 1 - y.
        const uchar* in = data + pixelOffset + rowSize * (height - 1 - y);
        uchar* out = image.scanLine(y);
        if (bytesPerPixel == 3) {
            for (qint64 x = 0; x < width; ++x) {  // B, G, R -> R, G, B
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
        } else {
            auto* row = reinterpret_cast<quint32*>(out);
            // The copy avoids unaligned 32-bit reads. The file's B, G, R, X bytes then read as
            // 0xXXRRGGBB, and the fourth byte is replaced by an opaque alpha.
            std::memcpy(row, in, static_cast<size_t>(width) * 4);
            for (qint64 x = 0; x < width; ++x)
                row[x] = qFromLittleEndian(row[x]) | 0xFF000000u;
        }
    }
    return image;
}
