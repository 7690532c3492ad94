#include "platform/images/PngBand.h"

#include "platform/images/PngFilters.h"

#include <QColor>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {

using Bytes = std::vector<uchar>;

constexpr int Window = 32 << 10;  // deflate's reach back, the priming of a band

// A piece of raw deflate data: primed with up to a window of the bytes before
// `data`, ended on a byte boundary (or, for the last band, as the end of the
// stream), so that the pieces of all bands join into one stream.
bool Deflate(const uchar* data, size_t length, size_t primed, bool last, PngBand& band)
{
    z_stream stream{};
    if (deflateInit2(&stream, PngDeflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool ok = true;
    try {
        const size_t dictionary = std::min(primed, static_cast<size_t>(Window));
        if (dictionary > 0)
            ok = deflateSetDictionary(&stream, data - dictionary, static_cast<uInt>(dictionary)) == Z_OK;
        // Room for the worst case, left unfilled: a band needs a fraction of it.
        size_t room = deflateBound(&stream, static_cast<uLong>(length)) + 16;
        auto out = std::make_unique_for_overwrite<uchar[]>(room);
        stream.next_in = const_cast<uchar*>(data);
        stream.avail_in = static_cast<uInt>(length);
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        while (ok) {
            if (stream.total_out == room) {
                auto larger = std::make_unique_for_overwrite<uchar[]>(room * 2);
                std::memcpy(larger.get(), out.get(), room);
                out = std::move(larger);
                room *= 2;
            }
            stream.next_out = out.get() + stream.total_out;
            stream.avail_out = static_cast<uInt>(room - stream.total_out);
            const int result = deflate(&stream, flush);
            if (result == Z_STREAM_END)
                break;
            // Room left over: a flush is complete, while a finish must have ended the stream.
            ok = (result == Z_OK || result == Z_BUF_ERROR) && (stream.avail_out == 0 || !last);
            if (stream.avail_out > 0)
                break;
        }
        band.Compressed.assign(out.get(), out.get() + stream.total_out);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    deflateEnd(&stream);
    band.Adler = adler32_z(1, data, length);
    return ok;
}

// A row of 32-bit pixels in PNG's order of bytes: RGB, or RGBA.
void PackRow(const uchar* scanLine, int width, bool alpha, uchar* out)
{
    const auto* pixels = reinterpret_cast<const QRgb*>(scanLine);
    for (int x = 0; x < width; ++x) {
        const QRgb p = pixels[x];
        *out++ = static_cast<uchar>(qRed(p));
        *out++ = static_cast<uchar>(qGreen(p));
        *out++ = static_cast<uchar>(qBlue(p));
        if (alpha)
            *out++ = static_cast<uchar>(qAlpha(p));
    }
}

}  // namespace

// A row's filter depends only on the row and the one above, so the band
// filters the rows before it that prime its compression just as the band
// before filtered them.
bool CompressPngBand(const std::vector<const uchar*>& rows, int width, bool alpha, bool last, PngBand& band)
{
    const int bpp = alpha ? 4 : 3;
    const int rowBytes = width * bpp;
    const int stride = PngRowStride(width, alpha);
    const int primingRows = std::min(band.FirstRow, (Window + stride - 1) / stride);
    const int firstRow = band.FirstRow - primingRows;
    const size_t filteredSize = static_cast<size_t>(stride) * static_cast<size_t>(primingRows + band.Rows);
    const auto filtered = std::make_unique_for_overwrite<uchar[]>(filteredSize);  // every byte is written
    Bytes above(static_cast<size_t>(rowBytes), 0);  // zeros above the first row
    Bytes row(static_cast<size_t>(rowBytes));
    if (firstRow > 0)
        PackRow(rows[static_cast<size_t>(firstRow - 1)], width, alpha, above.data());
    RowFilterChooser chooser(rowBytes);
    uchar* out = filtered.get();
    for (int y = firstRow; y < band.FirstRow + band.Rows; ++y) {
        PackRow(rows[static_cast<size_t>(y)], width, alpha, row.data());
        chooser.Filter(row.data(), above.data(), bpp, out);
        std::swap(row, above);
        out += stride;
    }
    const size_t primed = static_cast<size_t>(stride) * static_cast<size_t>(primingRows);
    return Deflate(filtered.get() + primed, filteredSize - primed, primed, last, band);
}
