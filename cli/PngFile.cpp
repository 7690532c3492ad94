#include "cli/PngFile.h"

#include "cli/PngFilters.h"

#include <QImage>
#include <QIODevice>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uchar>;

// About this many filtered bytes per band: small enough to share the work
// out evenly, large enough that priming each band costs little compression.
constexpr int BandBytes = 256 << 10;
constexpr int Window = 32 << 10;  // deflate's reach back, the priming of a band
// zlib's default. Faster levels search shorter chains of earlier matches,
// which on smooth shading, where rows repeat further back, costs a tenth more bytes.
constexpr int Level = 6;
constexpr std::array<uchar, 2> ZlibHeader{0x78, 0x9C};  // 32 KB window, the default level

// Runs job(0) ... job(count - 1) on as many threads as the machine has cores.
template <typename Job>
void RunSideBySide(int count, const Job& job)
{
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++)
            job(i);
    };
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, count);
    std::vector<std::jthread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
}

struct Band {
    int FirstRow = 0;
    int Rows = 0;
    Bytes Compressed;
    uLong Adler = 0;
    bool Failed = false;
};

// A piece of raw deflate data: primed with up to a window of the bytes before
// `data`, ended on a byte boundary (or, for the last band, as the end of the
// stream), so that the pieces of all bands join into one stream.
bool CompressBand(const uchar* data, size_t length, size_t primed, bool last, Band& band)
{
    z_stream stream{};
    if (deflateInit2(&stream, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool ok = true;
    try {
        const size_t dictionary = std::min(primed, static_cast<size_t>(Window));
        if (dictionary > 0)
            ok = deflateSetDictionary(&stream, data - dictionary, static_cast<uInt>(dictionary)) == Z_OK;
        band.Compressed.resize(deflateBound(&stream, static_cast<uLong>(length)) + 16);
        stream.next_in = const_cast<uchar*>(data);
        stream.avail_in = static_cast<uInt>(length);
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        while (ok) {
            if (stream.total_out == band.Compressed.size())
                band.Compressed.resize(band.Compressed.size() * 2);
            stream.next_out = band.Compressed.data() + stream.total_out;
            stream.avail_out = static_cast<uInt>(band.Compressed.size() - stream.total_out);
            const int result = deflate(&stream, flush);
            if (result == Z_STREAM_END)
                break;
            // Room left over: a flush is complete, while a finish must have ended the stream.
            ok = (result == Z_OK || result == Z_BUF_ERROR) && (stream.avail_out == 0 || !last);
            if (stream.avail_out > 0)
                break;
        }
        band.Compressed.resize(stream.total_out);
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

// The image in a 32-bit format whose pixels pack straight into PNG's bytes:
// the image itself when it is one already, as every render is.
QImage StraightThirtyTwoBit(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// Packs, filters and compresses the band's rows. A row's filter depends only
// on the row and the one above, so the band filters the rows before it that
// prime its compression just as the band before filtered them.
bool WriteBand(const QImage& pixels, bool alpha, bool last, Band& band)
{
    const int bpp = alpha ? 4 : 3;
    const int rowBytes = pixels.width() * bpp;
    const int stride = rowBytes + 1;
    const int primingRows = std::min(band.FirstRow, (Window + stride - 1) / stride);
    const int firstRow = band.FirstRow - primingRows;
    Bytes filtered(static_cast<size_t>(stride) * static_cast<size_t>(primingRows + band.Rows));
    Bytes above(static_cast<size_t>(rowBytes), 0);  // zeros above the first row
    Bytes row(static_cast<size_t>(rowBytes));
    if (firstRow > 0)
        PackRow(pixels.constScanLine(firstRow - 1), pixels.width(), alpha, above.data());
    RowFilterChooser chooser(rowBytes);
    uchar* out = filtered.data();
    for (int y = firstRow; y < band.FirstRow + band.Rows; ++y) {
        PackRow(pixels.constScanLine(y), pixels.width(), alpha, row.data());
        chooser.Filter(row.data(), above.data(), bpp, out);
        std::swap(row, above);
        out += stride;
    }
    const size_t primed = static_cast<size_t>(stride) * static_cast<size_t>(primingRows);
    return CompressBand(filtered.data() + primed, filtered.size() - primed, primed, last, band);
}

void PutBigEndian(uchar* at, quint32 value)
{
    at[0] = static_cast<uchar>(value >> 24);
    at[1] = static_cast<uchar>(value >> 16);
    at[2] = static_cast<uchar>(value >> 8);
    at[3] = static_cast<uchar>(value);
}

class ChunkWriter {
public:
    explicit ChunkWriter(QIODevice& device) : FDevice(device) {}

    void Raw(const void* data, qint64 length)
    {
        FOk = FOk && FDevice.write(static_cast<const char*>(data), length) == length;
    }
    // A chunk whose data are the parts one after the other.
    void Chunk(const char (&type)[5], std::initializer_list<std::pair<const uchar*, size_t>> parts)
    {
        size_t length = 0;
        for (const auto& part : parts)
            length += part.second;
        std::array<uchar, 8> header{};
        PutBigEndian(header.data(), static_cast<quint32>(length));
        std::memcpy(header.data() + 4, type, 4);
        uLong crc = crc32_z(0, header.data() + 4, 4);
        Raw(header.data(), 8);
        for (const auto& [data, size] : parts) {
            crc = crc32_z(crc, data, size);
            Raw(data, static_cast<qint64>(size));
        }
        std::array<uchar, 4> check{};
        PutBigEndian(check.data(), static_cast<quint32>(crc));
        Raw(check.data(), 4);
    }
    [[nodiscard]] bool Ok() const { return FOk; }

private:
    QIODevice& FDevice;
    bool FOk = true;
};

} // namespace

bool WritePng(const QImage& image, QIODevice& device)
{
    if (image.isNull())
        return false;
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = StraightThirtyTwoBit(image);
    if (pixels.isNull())
        return false;
    const size_t stride = static_cast<size_t>(pixels.width()) * (alpha ? 4 : 3) + 1;

    const int rowsPerBand = std::max(1, BandBytes / static_cast<int>(stride));
    std::vector<Band> bands;
    for (int y = 0; y < pixels.height(); y += rowsPerBand)
        bands.push_back({y, std::min(rowsPerBand, pixels.height() - y), {}, 0, false});
    const int count = static_cast<int>(bands.size());
    RunSideBySide(count, [&](int i) {
        try {
            bands[i].Failed = !WriteBand(pixels, alpha, i == count - 1, bands[i]);
        } catch (const std::bad_alloc&) {
            bands[i].Failed = true;  // an exception leaving a thread would end the program
        }
    });
    if (std::any_of(bands.begin(), bands.end(), [](const Band& band) { return band.Failed; }))
        return false;
    uLong adler = 1;
    for (const Band& band : bands)
        adler = adler32_combine(adler, band.Adler, static_cast<z_off_t>(stride * static_cast<size_t>(band.Rows)));

    ChunkWriter out(device);
    static constexpr uchar Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.Raw(Signature, sizeof Signature);
    std::array<uchar, 13> header{};
    PutBigEndian(header.data(), static_cast<quint32>(pixels.width()));
    PutBigEndian(header.data() + 4, static_cast<quint32>(pixels.height()));
    header[8] = 8;                    // bits per channel
    header[9] = alpha ? 6 : 2;        // RGBA or RGB; compression, filtering, interlace 0
    out.Chunk("IHDR", {{header.data(), header.size()}});
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::array<uchar, 9> resolution{};
        PutBigEndian(resolution.data(), static_cast<quint32>(image.dotsPerMeterX()));
        PutBigEndian(resolution.data() + 4, static_cast<quint32>(image.dotsPerMeterY()));
        resolution[8] = 1;  // per metre
        out.Chunk("pHYs", {{resolution.data(), resolution.size()}});
    }
    std::array<uchar, 4> trailer{};
    PutBigEndian(trailer.data(), static_cast<quint32>(adler));
    for (int i = 0; i < count; ++i) {
        const Bytes& data = bands[i].Compressed;
        const size_t headerSize = i == 0 ? ZlibHeader.size() : 0;
        const size_t trailerSize = i == count - 1 ? trailer.size() : 0;
        out.Chunk("IDAT", {{ZlibHeader.data(), headerSize}, {data.data(), data.size()}, {trailer.data(), trailerSize}});
    }
    out.Chunk("IEND", {});
    return out.Ok();
}

QString WritePngFile(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!WritePng(image, file)) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                      : QStringLiteral("the image could not be encoded");
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
