#pragma once
// Gzip members as a book stores them: one member per compressed entry, its
// FNAME field naming the file it expands to.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr unsigned char GzipId1 = 0x1f;
inline constexpr unsigned char GzipId2 = 0x8b;
inline constexpr unsigned char GzipMethodDeflate = 8;
inline constexpr unsigned char GzipFlagHeaderCrc = 0x02;
inline constexpr unsigned char GzipFlagExtra = 0x04;
inline constexpr unsigned char GzipFlagName = 0x08;
inline constexpr unsigned char GzipFlagComment = 0x10;
inline constexpr unsigned char GzipOsUnix = 3;
// ID1, ID2, CM, FLG, MTIME (4), XFL, OS: the optional fields follow.
inline constexpr int GzipFixedHeaderSize = 10;
inline constexpr int GzipFlagsOffset = 3;
// CRC-32 and ISIZE, both little-endian, close every member.
inline constexpr int GzipTrailerSize = 8;

// The compression level of the books quirn-pack writes.
inline constexpr int BookCompressionLevel = 9;

// `data` as a raw deflate stream (no zlib or gzip wrapper) at `level`.
std::string RawDeflate(std::string_view data, int level);

// The CRC-32 a gzip trailer carries for `data`.
std::uint32_t GzipCrc32(std::string_view data);

// One gzip member: a header with FNAME `storedName` (MTIME 0), the raw deflate
// data, CRC-32 and size.
std::string GzipMember(std::string_view data, std::string_view storedName, int level = BookCompressionLevel);
