#include "shell/GUnZipThread.h"

#include "book/GzipMember.h"
#include "book/PayloadFormat.h"
#include "platform/files/FileServices.h"
#include "shell/BookNames.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace {

// A raw-deflate decompressor (no zlib or gzip wrapper), ended on every path.
class TInflater {
public:
    TInflater()
    {
        if (inflateInit2(&FStream, -15) != Z_OK)
            throw std::runtime_error("cannot start the decompressor");
    }
    ~TInflater() { inflateEnd(&FStream); }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    z_stream& Stream() { return FStream; }

private:
    z_stream FStream{};
};

}  // namespace

// Reads the source through the worker's input buffer in fixed-size chunks,
// never past a limit, and knows the file position of the next unread byte.
class TGUnZipThread::TSourceReader {
public:
    TSourceReader(QFile& file, unsigned char* buffer, qint64 capacity)
        : FFile(file), FBuffer(buffer), FCapacity(capacity), FLimit(file.size())
    {
    }

    [[nodiscard]] qint64 Position() const { return FFilePos - (FEnd - FStart); }
    void SetLimit(qint64 limit) { FLimit = limit; }

    // Buffered bytes before the limit; empty when a refill is due.
    [[nodiscard]] qint64 Available() const
    {
        return std::max<qint64>(0, std::min<qint64>(FEnd - FStart, FLimit - Position()));
    }
    [[nodiscard]] const unsigned char* Data() const { return FBuffer + FStart; }
    void Consume(qint64 count) { FStart += count; }

    // Makes bytes available; false at the limit, at the end of the file, or on
    // a read error.
    bool Refill()
    {
        if (Available() > 0)
            return true;
        const qint64 wanted = std::min(FCapacity, FLimit - Position());
        if (wanted <= 0)
            return false;
        if (FEnd > FStart && !FFile.seek(Position()))
            return false;  // bytes past an earlier limit are dropped and read again
        FStart = FEnd = 0;
        const qint64 got = FFile.read(reinterpret_cast<char*>(FBuffer), wanted);
        if (got <= 0)
            return false;
        FEnd = got;
        FFilePos = FFile.pos();
        return true;
    }

    bool ReadBytes(unsigned char* out, qint64 count)
    {
        while (count > 0) {
            if (!Refill())
                return false;
            const qint64 n = std::min(count, Available());
            std::copy_n(Data(), n, out);
            Consume(n);
            out += n;
            count -= n;
        }
        return true;
    }

    bool Skip(qint64 count)
    {
        while (count > 0) {
            if (!Refill())
                return false;
            const qint64 n = std::min(count, Available());
            Consume(n);
            count -= n;
        }
        return true;
    }

    // Reads up to and including a zero byte; `text` gets the bytes before it.
    bool ReadZeroTerminated(QByteArray* text)
    {
        for (;;) {
            if (!Refill())
                return false;
            const unsigned char* begin = Data();
            const unsigned char* end = begin + Available();
            const unsigned char* zero = std::find(begin, end, 0);
            if (text)
                text->append(reinterpret_cast<const char*>(begin), zero - begin);
            Consume(zero - begin);
            if (zero != end) {
                Consume(1);
                return true;
            }
        }
    }

private:
    QFile& FFile;
    unsigned char* FBuffer;
    qint64 FCapacity;
    qint64 FLimit;
    qint64 FStart = 0;  // next unread byte of FBuffer
    qint64 FEnd = 0;  // end of the valid bytes of FBuffer
    qint64 FFilePos = 0;  // file position of FBuffer[FEnd]
};

TGUnZipThread::TGUnZipThread(const QString& source, const QString& destFolder, bool createSuspended,
    std::int32_t bufferSize, TThreadPriority /*priority*/)
    : TCopyThread(TSuspendedTag{}, source, destFolder, bufferSize),
      FInput(std::make_unique_for_overwrite<unsigned char[]>(InputChunkSize))
{
    if (!FDest.isEmpty() && !FDest.endsWith(QLatin1Char('/')))
        FDest += QLatin1Char('/');
    ErrorBase = 0x3000;
    if (!createSuspended)
        Start();
}

TGUnZipThread::~TGUnZipThread()
{
    // Execute is ours: the thread must end before this part of the object goes.
    WaitFor();
}

std::int32_t TGUnZipThread::ReadHeader(TSourceReader& reader)
{
    unsigned char id[2];
    if (!reader.ReadBytes(id, 2))
        return CopyError::CannotRead;
    if (id[0] != GzipId1 || id[1] != GzipId2)
        return CopyError::NotGzip;
    // CM, FLG, MTIME, XFL, OS: only FLG matters.
    unsigned char fixed[GzipFixedHeaderSize - 2];
    if (!reader.ReadBytes(fixed, sizeof fixed))
        return CopyError::CannotRead;
    const unsigned char flags = fixed[GzipFlagsOffset - 2];
    if (flags & GzipFlagExtra) {
        unsigned char length[2];
        if (!reader.ReadBytes(length, 2) || !reader.Skip(length[0] | length[1] << 8))
            return CopyError::CannotRead;
    }
    if (flags & GzipFlagName) {
        FHasName = true;
        if (!reader.ReadZeroTerminated(&FStoredName))
            return CopyError::CannotRead;
    }
    if ((flags & GzipFlagComment) && !reader.ReadZeroTerminated(nullptr))
        return CopyError::CannotRead;
    // The header CRC is skipped, not checked.
    if ((flags & GzipFlagHeaderCrc) && !reader.Skip(2))
        return CopyError::CannotRead;
    return 0;
}

// Expands the deflate data into FBuffer, one full buffer per round, until a
// round produces less than a full buffer. The input ends where the 8-byte
// trailer begins; zlib stops consuming at the end of the deflate stream, so the
// reader is left just behind its last byte.
std::int32_t TGUnZipThread::InflateTo(TSourceReader& reader)
{
    reader.SetLimit(FSourceStream->size() - GzipTrailerSize);
    TInflater inflater;
    z_stream& stream = inflater.Stream();
    bool streamEnded = false;
    for (;;) {
        std::int32_t code = 0;
        stream.next_out = reinterpret_cast<Bytef*>(FBuffer.get());
        stream.avail_out = static_cast<uInt>(FBufferSize);
        while (stream.avail_out > 0 && !streamEnded) {
            // With all input read, zlib may still hold output of a long
            // match: it is asked once more, and only when it cannot go on
            // does the data end inside the deflate stream.
            const bool haveInput = reader.Refill();
            const auto offered = haveInput ? static_cast<uInt>(std::min<qint64>(reader.Available(), 1 << 30)) : 0u;
            stream.next_in = haveInput ? const_cast<Bytef*>(reader.Data()) : nullptr;
            stream.avail_in = offered;
            const int result = inflate(&stream, Z_NO_FLUSH);
            reader.Consume(offered - stream.avail_in);
            if (result == Z_STREAM_END) {
                streamEnded = true;
            } else if (result != Z_OK) {
                code = CopyError::CannotRead;
                break;
            }
        }
        const auto n = static_cast<std::int32_t>(FBufferSize - stream.avail_out);
        FCrc = crc32(FCrc, reinterpret_cast<const Bytef*>(FBuffer.get()), static_cast<uInt>(n));
        qint64 w = n;
        if (FDestStream && n > 0)
            w = FDestStream->write(FBuffer.get(), n);
        DoProgress(n);
        FTotal += std::max<qint64>(w, 0);
        if (code != 0)
            return code;
        if (w < n)
            return CopyError::ShortWrite;
        if (FTotal > MaxExpandedEntrySize)
            return CopyError::TooLarge;
        if (CancelRequested())
            return CopyError::Cancelled;
        if (n < FBufferSize)
            return 0;
    }
}

std::int32_t TGUnZipThread::CheckTrailer(TSourceReader& reader)
{
    reader.SetLimit(FSourceStream->size());
    unsigned char trailer[GzipTrailerSize];
    if (!reader.ReadBytes(trailer, GzipTrailerSize))
        return CopyError::TrailerOrWrite;
    if (ReadUInt32LE(trailer) != FCrc || ReadUInt32LE(trailer + 4) != static_cast<std::uint32_t>(FTotal))
        return CopyError::Checksum;
    return 0;
}

void TGUnZipThread::Execute()
{
    // A missing entry is not an error: nothing is written.
    const auto attributes = FileAttributes(FSource);
    if (!attributes || FDest.isEmpty()) {
        SetTerminated();
        return;
    }
    const std::int64_t writeTime = FileWriteTime(FSource);

    FSourceStream = std::make_unique<QFile>(FSource);
    if (!FSourceStream->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        Fail(CopyError::CannotOpenSource);
        return;
    }
    TSourceReader reader(*FSourceStream, FInput.get(), InputChunkSize);
    std::int32_t result = ReadHeader(reader);
    FCrc = crc32(0, nullptr, 0);
    if (result == 0) {
        // The stored name comes from the book: it may only name a file in the
        // destination folder. Without one, the source's name loses its extension.
        if (FHasName && !FStoredName.isEmpty()) {
            if (!IsPlainFileName(FStoredName)) {
                Fail(CopyError::UnsafeName);
                return;
            }
            FTargetPath = PathInFolder(FDest, BookNameText(FStoredName));
        } else {
            FTargetPath = FDest + QFileInfo(FSource).completeBaseName();
        }
        // Truncating the target must never destroy the source being read.
        if (QFileInfo(FTargetPath).absoluteFilePath() == QFileInfo(FSource).absoluteFilePath()) {
            Fail(CopyError::CannotCreateDest);
            return;
        }
        if (!OpenDestStream(FTargetPath))
            return;
        result = InflateTo(reader);
        if (result == 0)
            result = CheckTrailer(reader);
    }
    if (result != 0) {
        Fail(result);
        return;
    }
    if (!FinishDest(FTargetPath, writeTime, *attributes))
        return;
    SetTerminated();
}
