#pragma once

// Internal to the metafile player: little-endian reads from one record or one
// file, each checked against its bounds. A read outside answers 0 and an
// outside slice is empty, so a handler that forgot a size check still stays
// inside the bytes it was given.

#include <QByteArray>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

class MetafileReader {
public:
    MetafileReader() = default;
    explicit MetafileReader(std::span<const std::uint8_t> bytes) : FBytes(bytes) { }
    explicit MetafileReader(const QByteArray& bytes)
        : FBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()))
    {
    }

    [[nodiscard]] std::size_t Size() const { return FBytes.size(); }
    // True when `count` bytes start at `offset` (no overflow for any input).
    [[nodiscard]] bool Has(std::size_t offset, std::size_t count) const
    {
        return offset <= FBytes.size() && count <= FBytes.size() - offset;
    }

    [[nodiscard]] std::uint8_t U8(std::size_t offset) const { return Has(offset, 1) ? FBytes[offset] : 0; }
    [[nodiscard]] std::uint16_t U16(std::size_t offset) const
    {
        return Has(offset, 2) ? static_cast<std::uint16_t>(FBytes[offset] | (FBytes[offset + 1] << 8)) : 0;
    }
    [[nodiscard]] std::int16_t I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
    [[nodiscard]] std::uint32_t U32(std::size_t offset) const
    {
        return Has(offset, 4)
            ? static_cast<std::uint32_t>(U16(offset)) | (static_cast<std::uint32_t>(U16(offset + 2)) << 16)
            : 0;
    }
    [[nodiscard]] std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    [[nodiscard]] float F32(std::size_t offset) const { return std::bit_cast<float>(U32(offset)); }

    // The bytes [offset, offset + count); empty when they are not all there.
    [[nodiscard]] std::span<const std::uint8_t> Bytes(std::size_t offset, std::size_t count) const
    {
        return Has(offset, count) ? FBytes.subspan(offset, count) : std::span<const std::uint8_t>();
    }
    [[nodiscard]] MetafileReader Slice(std::size_t offset, std::size_t count) const
    {
        return MetafileReader(Bytes(offset, count));
    }

private:
    std::span<const std::uint8_t> FBytes;
};
