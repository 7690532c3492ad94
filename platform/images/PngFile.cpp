#include "platform/images/PngFile.h"

#include "platform/images/PngBand.h"

#include <QIODevice>
#include <QImage>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

// About this many filtered bytes per band: small enough to share the work
// out evenly, large enough that priming each band costs little compression.
constexpr int BandBytes = 256 << 10;

void PutBigEndian(uchar* at, quint32 value)
{
    at[0] = static_cast<uchar>(value >> 24);
    at[1] = static_cast<uchar>(value >> 16);
    at[2] = static_cast<uchar>(value >> 8);
    at[3] = static_cast<uchar>(value);
}

class ChunkWriter {
public:
    explicit ChunkWriter(QIODevice& device) : FDevice(device) { }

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

}  // namespace

// The rows and bands are shared by the thread that hands rows over and the
// compressing threads. Rows, once counted in RowsReceived, and the bands'
// layout never change again; each band is written by the one thread that
// claimed it. Everything else is read and written under Mutex.
struct PngWriter::State {
    QSize Size;
    // Set by the first rows.
    bool Started = false;
    bool Alpha = false;
    int DotsPerMeterX = 0;
    int DotsPerMeterY = 0;
    std::vector<PngBand> Bands;

    std::mutex Mutex;
    std::condition_variable Changed;  // rows came, a band was done, or the work ends
    std::vector<QImage> Chunks;  // keeps the rows alive
    std::vector<const uchar*> Rows;  // each row's pixels, as far as they came
    int RowsReceived = 0;
    bool WrongRows = false;
    size_t NextBand = 0;
    size_t BandsDone = 0;
    bool Stopping = false;

    std::vector<std::jthread> Workers;

    [[nodiscard]] bool BandReady() const
    {
        return NextBand < Bands.size() && Bands[NextBand].FirstRow + Bands[NextBand].Rows <= RowsReceived;
    }

    // Compresses the next band, which is ready; `lock` holds Mutex, and is
    // let go meanwhile.
    void CompressNextBand(std::unique_lock<std::mutex>& lock)
    {
        const size_t index = NextBand++;
        PngBand& band = Bands[index];
        lock.unlock();
        try {
            band.Failed = !CompressPngBand(Rows, Size.width(), Alpha, index + 1 == Bands.size(), band);
        } catch (const std::bad_alloc&) {
            band.Failed = true;  // an exception leaving a thread would end the program
        }
        lock.lock();
        ++BandsDone;
        Changed.notify_all();
    }

    void Work()
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            Changed.wait(lock, [this] { return Stopping || BandReady(); });
            if (Stopping)
                return;
            CompressNextBand(lock);
        }
    }

    void Stop()
    {
        {
            const std::lock_guard lock(Mutex);
            Stopping = true;
        }
        Changed.notify_all();
        Workers.clear();  // joins them
    }
};

PngWriter::PngWriter(QSize size) : FState(std::make_unique<State>())
{
    FState->Size = size.isValid() ? size : QSize();
    FState->Rows.resize(static_cast<size_t>(FState->Size.height()));
}

PngWriter::~PngWriter()
{
    FState->Stop();
}

void PngWriter::AddRows(const QImage& rows)
{
    State& s = *FState;
    if (rows.isNull())
        return;
    // Only this thread writes what the first rows set; the compressing
    // threads read it after taking Mutex, once bands are ready.
    if (!s.Started) {
        {
            const std::lock_guard lock(s.Mutex);
            s.Started = true;
            s.Alpha = rows.hasAlphaChannel();
            s.DotsPerMeterX = rows.dotsPerMeterX();
            s.DotsPerMeterY = rows.dotsPerMeterY();
            const int rowsPerBand = std::max(1, BandBytes / PngRowStride(s.Size.width(), s.Alpha));
            for (int y = 0; y < s.Size.height(); y += rowsPerBand)
                s.Bands.push_back({y, std::min(rowsPerBand, s.Size.height() - y), {}, 0, false});
        }
        // This thread goes on painting the rows to come, and joins in at the end.
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        const int helpers = std::min(cores, static_cast<int>(s.Bands.size())) - 1;
        for (int i = 0; i < helpers; ++i)
            s.Workers.emplace_back([&s] { s.Work(); });
    }
    const QImage::Format straight = s.Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage chunk = rows.format() == straight ? rows : rows.convertToFormat(straight);
    {
        const std::lock_guard lock(s.Mutex);
        if (chunk.isNull() || chunk.width() != s.Size.width()) {
            s.WrongRows = true;
            return;
        }
        const int count = std::min(chunk.height(), s.Size.height() - s.RowsReceived);
        if (count <= 0)
            return;
        s.Chunks.push_back(chunk);
        for (int y = 0; y < count; ++y)
            s.Rows[static_cast<size_t>(s.RowsReceived + y)] = chunk.constScanLine(y);
        s.RowsReceived += count;
    }
    s.Changed.notify_all();
}

bool PngWriter::Finish(QIODevice& device)
{
    State& s = *FState;
    {
        std::unique_lock lock(s.Mutex);
        if (!s.Started || s.WrongRows || s.RowsReceived < s.Size.height() || s.Bands.empty()) {
            lock.unlock();
            s.Stop();
            return false;
        }
        while (s.BandReady())
            s.CompressNextBand(lock);
        s.Changed.wait(lock, [&s] { return s.BandsDone == s.Bands.size(); });
    }
    s.Stop();
    if (std::any_of(s.Bands.begin(), s.Bands.end(), [](const PngBand& band) { return band.Failed; }))
        return false;

    const auto stride = static_cast<z_off_t>(PngRowStride(s.Size.width(), s.Alpha));
    uLong adler = 1;
    for (const PngBand& band : s.Bands)
        adler = adler32_combine(adler, band.Adler, stride * band.Rows);

    ChunkWriter out(device);
    static constexpr uchar Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.Raw(Signature, sizeof Signature);
    std::array<uchar, 13> header{};
    PutBigEndian(header.data(), static_cast<quint32>(s.Size.width()));
    PutBigEndian(header.data() + 4, static_cast<quint32>(s.Size.height()));
    header[8] = 8;  // bits per channel
    header[9] = s.Alpha ? 6 : 2;  // RGBA or RGB; compression, filtering, interlace 0
    out.Chunk("IHDR", {{header.data(), header.size()}});
    if (s.DotsPerMeterX > 0 && s.DotsPerMeterY > 0) {
        std::array<uchar, 9> resolution{};
        PutBigEndian(resolution.data(), static_cast<quint32>(s.DotsPerMeterX));
        PutBigEndian(resolution.data() + 4, static_cast<quint32>(s.DotsPerMeterY));
        resolution[8] = 1;  // per metre
        out.Chunk("pHYs", {{resolution.data(), resolution.size()}});
    }
    std::array<uchar, 4> trailer{};
    PutBigEndian(trailer.data(), static_cast<quint32>(adler));
    const size_t count = s.Bands.size();
    for (size_t i = 0; i < count; ++i) {
        const std::vector<uchar>& data = s.Bands[i].Compressed;
        const size_t headerSize = i == 0 ? PngZlibHeader.size() : 0;
        const size_t trailerSize = i + 1 == count ? trailer.size() : 0;
        out.Chunk(
            "IDAT", {{PngZlibHeader.data(), headerSize}, {data.data(), data.size()}, {trailer.data(), trailerSize}});
    }
    out.Chunk("IEND", {});
    return out.Ok();
}

bool WritePng(const QImage& image, QIODevice& device)
{
    if (image.isNull())
        return false;
    PngWriter writer(image.size());
    writer.AddRows(image);
    return writer.Finish(device);
}

QString FinishPngFile(PngWriter& writer, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!writer.Finish(file)) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                    : QStringLiteral("the image could not be encoded");
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

QString WritePngFile(const QImage& image, const QString& path)
{
    PngWriter writer(image.size());
    writer.AddRows(image);
    return FinishPngFile(writer, path);
}
