/*
 * Encodes and decodes the 60-byte entry headers and the 8-byte trailer of the appended payload.
 * Writers build each header with EntryHeaderBytes and close the payload with PayloadTrailerBytes.
 * Readers check the trailer with ReadPayloadTrailer, then read entries with ReadEntryHeader. That
 * function checks the fields in header order and stops at the first fault.
 */
#include "book/PayloadFormat.h"

namespace {

// The decimal digits of a size text; nullopt for anything else (empty, a sign,
// blanks, other characters). Nineteen digits always fit in 64 bits.
std::optional<std::uint64_t> ParseSizeText(const unsigned char* text, int length)
{
    // A size text of length zero is refused, so an entry always states its length.
    if (length <= 0)
        return std::nullopt;
    std::uint64_t value = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        // For "512": 0*10+5 = 5, 5*10+1 = 51, 51*10+2 = 512.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::uint32_t ReadUInt32LE(const unsigned char* bytes)
{
    // The lowest byte comes first: bytes 68 24 57 13 give 0x13572468.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

void AppendUInt32LE(std::string& out, std::uint32_t value)
{
    // Lowest byte first, matching ReadUInt32LE, so the two round-trip.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::string EntryHeaderBytes(std::string_view name, std::uint64_t dataLength)
{
    // 1500 becomes "1500", and M is then 4.
    const std::string size = std::to_string(dataLength);
    // Zero-filled, so the reserved bytes and the unused room after the name and the size text stay
    // zero.
    std::string header(EntryHeaderSize, '\0');
    header[EntryNameLengthOffset] = static_cast<char>(name.size());
    // Replacing name.size() bytes with name.size() bytes keeps the header exactly 60 bytes long.
    header.replace(EntryNameOffset, name.size(), name);
    header[EntrySizeTextLengthOffset] = static_cast<char>(size.size());
    header.replace(EntrySizeTextOffset, size.size(), size);
    return header;
}

std::string PayloadTrailerBytes(std::uint32_t payloadSize)
{
    std::string trailer;
    AppendUInt32LE(trailer, PayloadMagic);
    AppendUInt32LE(trailer, payloadSize);
    return trailer;
}

std::optional<std::uint32_t> ReadPayloadTrailer(const unsigned char* trailer)
{
    // The size is read only when the magic number matches.
    if (ReadUInt32LE(trailer) != PayloadMagic)
        return std::nullopt;
    return ReadUInt32LE(trailer + 4);
}

EntryHeaderRead ReadEntryHeader(const unsigned char* entry, std::size_t available)
{
    EntryHeaderRead read;
    // Once 60 bytes are known to be there, every later read of the header stays inside
    // `available`.
    if (available < static_cast<std::size_t>(EntryHeaderSize)) {
        read.Fault = EntryHeaderFault::CutShort;
        return read;
    }
    read.NameLength = entry[EntryNameLengthOffset];
    if (read.NameLength > MaxEntryNameLength) {
        read.Fault = EntryHeaderFault::NameTooLong;
        return read;
    }
    read.Name = std::string_view(reinterpret_cast<const char*>(entry + EntryNameOffset), read.NameLength);
    read.SizeTextLength = entry[EntrySizeTextLengthOffset];
    if (read.SizeTextLength > MaxSizeTextLength) {
        read.Fault = EntryHeaderFault::SizeTextTooLong;
        return read;
    }
    // If M is 0, ParseSizeText refuses it, so the fault is NoValidSize.
    const auto dataLength = ParseSizeText(entry + EntrySizeTextOffset, read.SizeTextLength);
    if (!dataLength) {
        read.Fault = EntryHeaderFault::NoValidSize;
        return read;
    }
    read.DataLength = *dataLength;
    // The subtraction cannot wrap, since available >= 60 was checked above. With available 100, D
    // = 40 fits exactly, while D = 41 runs past the end. The name and length stay set either way.
    if (read.DataLength > available - EntryHeaderSize)
        read.Fault = EntryHeaderFault::RunsPastEnd;
    return read;
}
