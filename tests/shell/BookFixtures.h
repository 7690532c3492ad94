#pragma once
// Builders for book payloads and gzip members, and small file helpers, shared
// by the container and quirn-pack tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <ostream>
#include <optional>
#include <stdexcept>
#include <zlib.h>

// Readable QString values in test failures.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace BookFixtures {

inline QByteArray LittleEndian32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

// One payload entry with explicit header fields, so tests can break any of them.
inline QByteArray RawEntry(int nameLength, const QByteArray& name, int sizeTextLength, const QByteArray& sizeText,
                           const QByteArray& data)
{
    QByteArray entry(60, '\0');
    entry[10] = static_cast<char>(nameLength);
    entry.replace(11, std::min<qsizetype>(name.size(), 29), name.left(29));
    entry[40] = static_cast<char>(sizeTextLength);
    entry.replace(41, std::min<qsizetype>(sizeText.size(), 19), sizeText.left(19));
    return entry + data;
}

inline QByteArray Entry(const QByteArray& name, const QByteArray& data)
{
    const QByteArray size = QByteArray::number(data.size());
    return RawEntry(static_cast<int>(name.size()), name, static_cast<int>(size.size()), size, data);
}

inline QByteArray Trailer(std::uint32_t payloadSize)
{
    return LittleEndian32(0x13572468) + LittleEndian32(payloadSize);
}

inline QByteArray RawDeflate(const QByteArray& data)
{
    z_stream stream {};
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

struct GzipFields {
    std::optional<QByteArray> Name {};
    std::optional<QByteArray> Extra {};
    std::optional<QByteArray> Comment {};
    bool HeaderCrc = false;  // a deliberately wrong CRC16 when set
};

// A gzip member assembled by hand around a raw deflate body.
inline QByteArray GzipMember(const QByteArray& data, const GzipFields& fields = {})
{
    unsigned char flags = 0;
    QByteArray optional;
    if (fields.Extra) {
        flags |= 0x04;
        optional += LittleEndian32(static_cast<std::uint32_t>(fields.Extra->size())).left(2) + *fields.Extra;
    }
    if (fields.Name) {
        flags |= 0x08;
        optional += *fields.Name + '\0';
    }
    if (fields.Comment) {
        flags |= 0x10;
        optional += *fields.Comment + '\0';
    }
    if (fields.HeaderCrc) {
        flags |= 0x02;
        optional += QByteArray("\x12\x34", 2);
    }
    QByteArray member("\x1f\x8b\x08", 3);
    member += static_cast<char>(flags);
    member += QByteArray(4, '\0') + QByteArray("\x00\x03", 2);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
    return member + optional + RawDeflate(data) + LittleEndian32(crc)
        + LittleEndian32(static_cast<std::uint32_t>(data.size()));
}

// Bytes that compress a little but not to nothing.
inline QByteArray SampleBytes(qsizetype size, std::uint32_t seed = 1)
{
    QByteArray bytes(size, '\0');
    std::uint32_t state = seed;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>('a' + (state >> 28));
    }
    return bytes;
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

inline QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace BookFixtures
