#pragma once
// Builders for book payloads and gzip members, and small file helpers, shared
// by the container and quirn-pack tests. Well-formed parts come from the book
// format itself; the builders here only add the ways to break them.

#include "book/GzipMember.h"
#include "book/PayloadFormat.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace BookFixtures {

inline QByteArray FromBytes(const std::string& bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string_view View(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QByteArray LittleEndian32(std::uint32_t value)
{
    std::string bytes;
    AppendUInt32LE(bytes, value);
    return FromBytes(bytes);
}

// One payload entry with explicit header fields, so tests can break any of them.
inline QByteArray RawEntry(
    int nameLength, const QByteArray& name, int sizeTextLength, const QByteArray& sizeText, const QByteArray& data)
{
    QByteArray entry(EntryHeaderSize, '\0');
    entry[EntryNameLengthOffset] = static_cast<char>(nameLength);
    entry.replace(EntryNameOffset, std::min<qsizetype>(name.size(), MaxEntryNameLength), name.left(MaxEntryNameLength));
    entry[EntrySizeTextLengthOffset] = static_cast<char>(sizeTextLength);
    entry.replace(
        EntrySizeTextOffset, std::min<qsizetype>(sizeText.size(), MaxSizeTextLength), sizeText.left(MaxSizeTextLength));
    return entry + data;
}

inline QByteArray Entry(const QByteArray& name, const QByteArray& data)
{
    return FromBytes(EntryHeaderBytes(View(name), static_cast<std::uint64_t>(data.size()))) + data;
}

inline QByteArray Trailer(std::uint32_t payloadSize)
{
    return FromBytes(PayloadTrailerBytes(payloadSize));
}

struct GzipFields {
    std::optional<QByteArray> Name{};
    std::optional<QByteArray> Extra{};
    std::optional<QByteArray> Comment{};
    bool HeaderCrc = false;  // a deliberately wrong CRC16 when set
};

// A gzip member assembled by hand around a raw deflate body, with any of the
// optional header fields.
inline QByteArray GzipMember(const QByteArray& data, const GzipFields& fields = {})
{
    unsigned char flags = 0;
    QByteArray optional;
    if (fields.Extra) {
        flags |= GzipFlagExtra;
        optional += LittleEndian32(static_cast<std::uint32_t>(fields.Extra->size())).left(2) + *fields.Extra;
    }
    if (fields.Name) {
        flags |= GzipFlagName;
        optional += *fields.Name + '\0';
    }
    if (fields.Comment) {
        flags |= GzipFlagComment;
        optional += *fields.Comment + '\0';
    }
    if (fields.HeaderCrc) {
        flags |= GzipFlagHeaderCrc;
        optional += QByteArray("\x12\x34", 2);
    }
    QByteArray member;
    member += static_cast<char>(GzipId1);
    member += static_cast<char>(GzipId2);
    member += static_cast<char>(GzipMethodDeflate);
    member += static_cast<char>(flags);
    member += QByteArray(4, '\0');  // MTIME
    member += '\0';  // XFL
    member += static_cast<char>(GzipOsUnix);
    return member + optional + FromBytes(RawDeflate(View(data), 6)) + LittleEndian32(GzipCrc32(View(data)))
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
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace BookFixtures
