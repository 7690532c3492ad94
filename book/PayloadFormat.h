#pragma once
// The book payload appended to the program file.
//
// Program file: the reader, then the payload (entries one after another), then
// an 8-byte trailer: the magic number and the payload size S, both unsigned
// 32-bit little-endian. Entry: 10 reserved bytes, the name length N (<= 29),
// 29 bytes holding the name, the size-text length M (<= 19), 19 bytes holding
// the decimal data length D, then the D data bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::uint32_t PayloadMagic = 0x13572468;
inline constexpr int PayloadTrailerSize = 8;
inline constexpr int EntryHeaderSize = 60;
inline constexpr int EntryNameLengthOffset = 10;
inline constexpr int EntryNameOffset = 11;
inline constexpr int MaxEntryNameLength = 29;
inline constexpr int EntrySizeTextLengthOffset = 40;
inline constexpr int EntrySizeTextOffset = 41;
inline constexpr int MaxSizeTextLength = 19;

std::uint32_t ReadUInt32LE(const unsigned char* bytes);
void AppendUInt32LE(std::string& out, std::uint32_t value);

// The 60 header bytes of an entry named `name` holding `dataLength` bytes; the
// reserved bytes and the padding are zeros. `name` holds at most 29 bytes.
std::string EntryHeaderBytes(std::string_view name, std::uint64_t dataLength);

// The 8 bytes that close a payload of `payloadSize` bytes.
std::string PayloadTrailerBytes(std::uint32_t payloadSize);

// The payload size a trailer announces; nullopt when its magic number is wrong.
std::optional<std::uint32_t> ReadPayloadTrailer(const unsigned char* trailer);

enum class EntryHeaderFault {
    None,
    CutShort,  // fewer than 60 bytes left for the header
    NameTooLong,  // N above 29
    SizeTextTooLong,  // M above 19
    NoValidSize,  // the size text is empty or holds more than decimal digits
    RunsPastEnd,  // D is larger than the bytes left behind the header
};

// What the header of one entry says. Name and DataLength are set from the
// fault on that no longer applies: a name once N is valid, the length once the
// size text is; Name points into the header.
struct EntryHeaderRead {
    EntryHeaderFault Fault = EntryHeaderFault::None;
    int NameLength = 0;
    int SizeTextLength = 0;
    std::string_view Name;
    std::uint64_t DataLength = 0;
};

// Reads the entry at `entry`, of which `available` bytes belong to the payload.
// Nothing outside those bytes is read.
EntryHeaderRead ReadEntryHeader(const unsigned char* entry, std::size_t available);
