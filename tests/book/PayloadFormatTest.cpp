/*
 * Checks the payload format of a book: each entry is a 60-byte header followed by its data, and
 * the payload ends with an 8-byte trailer of four fixed bytes and the payload size. Headers
 * written by EntryHeaderBytes are read back by ReadEntryHeader. Hand-built headers break one field
 * at a time to reach each fault. Several entries are tiled and walked, and the trailer is written
 * and read back.
 */
#include "book/PayloadFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned char* Bytes(const std::string& text)
{
    // The readers take unsigned bytes; the pointer is valid only while text lives and is not
    // changed.
    return reinterpret_cast<const unsigned char*>(text.data());
}

// What the writer writes, the reader walks back: the header fields sit at the
// offsets of the format, and the walk finds the name and the data length.
struct EntryCase {
    const char* Label;
    std::string Name;
    std::uint64_t DataLength;
    const char* SizeText;  // decimal digits, as the header must hold them
};

class EntryHeaderBothWays : public ::testing::TestWithParam<EntryCase> { };

TEST_P(EntryHeaderBothWays, WrittenFieldsSitAtTheirOffsetsAndReadBack)
{
    const auto& c = GetParam();
    const std::string header = EntryHeaderBytes(c.Name, c.DataLength);
    ASSERT_EQ(header.size(), 60u);
    // Layout checked here: bytes 0 to 9 zero, byte 10 the name length, 11 to 39 the name padded
    // with zeros to 29 bytes, byte 40 the size text length, 41 to 59 the decimal size padded to 19
    // bytes.
    EXPECT_EQ(header.substr(0, 10), std::string(10, '\0')) << "reserved bytes";
    EXPECT_EQ(static_cast<unsigned char>(header[10]), c.Name.size());
    EXPECT_EQ(header.substr(11, 29), c.Name + std::string(29 - c.Name.size(), '\0'));
    const std::string sizeText = c.SizeText;
    EXPECT_EQ(static_cast<unsigned char>(header[40]), sizeText.size());
    EXPECT_EQ(header.substr(41, 19), sizeText + std::string(19 - sizeText.size(), '\0'));

    // The reader reads only the header: the data may be announced, not present.
    const EntryHeaderRead read = ReadEntryHeader(Bytes(header), header.size() + c.DataLength);
    EXPECT_EQ(read.Fault, EntryHeaderFault::None);
    EXPECT_EQ(read.Name, c.Name);
    EXPECT_EQ(read.DataLength, c.DataLength);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryHeaderBothWays,
    ::testing::Values(EntryCase{"EmptyData", "empty.txt", 0, "0"}, EntryCase{"Index", "index.ebp", 1234, "1234"},
        EntryCase{"NameOf29Bytes", "abcdefghijklmnopqrstuvwxy.ebp", 7, "7"},
        EntryCase{"NineteenDigits", "huge", 9'999'999'999'999'999'999u, "9999999999999999999"}),
    [](const auto& info) { return std::string(info.param.Label); });

// A header written by hand, so any field can be broken.
std::string RawHeader(int nameLength, const std::string& name, int sizeTextLength, const std::string& sizeText)
{
    // The two length bytes are set apart from the text written, so a length can disagree with its
    // field; every byte not written stays zero.
    std::string header(60, '\0');
    header[10] = static_cast<char>(nameLength);
    header.replace(11, name.size(), name);
    header[40] = static_cast<char>(sizeTextLength);
    header.replace(41, sizeText.size(), sizeText);
    return header;
}

struct BadHeaderCase {
    const char* Label;
    std::string Header;
    std::size_t Available;
    EntryHeaderFault Fault;
};

class BadEntryHeader : public ::testing::TestWithParam<BadHeaderCase> { };

TEST_P(BadEntryHeader, IsRefusedWithItsFault)
{
    const auto& c = GetParam();
    EXPECT_EQ(ReadEntryHeader(Bytes(c.Header), c.Available).Fault, c.Fault);
}

// CutShort offers 59 bytes, one short of a header. DataPastEnd announces 1000 data bytes with only
// 5 after the header. HugeSize's 19 digits parse but leave just 1 byte of room, so it fails as
// RunsPastEnd, not as a bad size.
INSTANTIATE_TEST_SUITE_P(Headers, BadEntryHeader,
    ::testing::Values(BadHeaderCase{"CutShort", RawHeader(1, "a", 1, "0"), 59, EntryHeaderFault::CutShort},
        BadHeaderCase{"NameOver29", RawHeader(30, "abc", 1, "0"), 60, EntryHeaderFault::NameTooLong},
        BadHeaderCase{"SizeTextOver19", RawHeader(3, "abc", 20, "0"), 60, EntryHeaderFault::SizeTextTooLong},
        BadHeaderCase{"SizeTextEmpty", RawHeader(3, "abc", 0, ""), 60, EntryHeaderFault::NoValidSize},
        BadHeaderCase{"SizeTextNotDecimal", RawHeader(3, "abc", 3, "12a"), 72, EntryHeaderFault::NoValidSize},
        BadHeaderCase{"SizeTextNegative", RawHeader(3, "abc", 2, "-5"), 60, EntryHeaderFault::NoValidSize},
        BadHeaderCase{"SizeTextBlank", RawHeader(3, "abc", 2, " 5"), 65, EntryHeaderFault::NoValidSize},
        BadHeaderCase{"DataPastEnd", RawHeader(3, "abc", 4, "1000"), 65, EntryHeaderFault::RunsPastEnd},
        BadHeaderCase{"HugeSize", RawHeader(3, "abc", 19, "9999999999999999999"), 61, EntryHeaderFault::RunsPastEnd}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(PayloadFormat, EntriesWrittenOneAfterAnotherTileThePayload)
{
    // The middle entry has no data, so two headers sit back to back.
    const std::pair<std::string, std::string> entries[] = {{"index.ebp", "i"}, {"e", ""}, {"cover.ebp", "cover!"}};
    std::string payload;
    for (const auto& [name, data] : entries)
        payload += EntryHeaderBytes(name, data.size()) + data;

    std::size_t offset = 0;
    for (const auto& [name, data] : entries) {
        const EntryHeaderRead read = ReadEntryHeader(Bytes(payload) + offset, payload.size() - offset);
        ASSERT_EQ(read.Fault, EntryHeaderFault::None) << name;
        EXPECT_EQ(read.Name, name);
        EXPECT_EQ(payload.substr(offset + 60, read.DataLength), data);
        // Each step moves past 60 header bytes and the data; ending exactly at payload.size()
        // shows the entries leave no gap and no overlap.
        offset += 60 + read.DataLength;
    }
    EXPECT_EQ(offset, payload.size());
}

TEST(PayloadFormat, TrailerIsTheMagicThenTheSizeLittleEndian)
{
    const std::string trailer = PayloadTrailerBytes(0x01020304);
    // Four fixed bytes, then 0x01020304 stored least significant byte first, as 04 03 02 01.
    EXPECT_EQ(trailer, std::string("\x68\x24\x57\x13\x04\x03\x02\x01", 8));
    EXPECT_EQ(ReadPayloadTrailer(Bytes(trailer)), 0x01020304u);

    std::string wrongMagic = trailer;
    // One changed fixed byte makes the trailer unreadable: nullopt rather than a size.
    wrongMagic[3] = 0x14;
    EXPECT_EQ(ReadPayloadTrailer(Bytes(wrongMagic)), std::nullopt);
}

}  // namespace
