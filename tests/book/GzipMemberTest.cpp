/*
 * Checks GzipMember by handing its output to zlib's own gzip decoder. That decoder must reach the
 * stream end with no input left and give back the data and the stored name. The cases cover empty,
 * small, multi-chunk and other-level input, and a small member's fixed header bytes and trailer
 * are compared byte for byte.
 */
#include "book/GzipMember.h"

#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

namespace {

// The member as zlib's own gzip reader sees it: it checks the header, the
// CRC-32 and the size itself.
struct Inflated {
    bool Ok = false;
    std::string Data;
    std::string Name;
};

Inflated InflateWithZlib(const std::string& member)
{
    Inflated result;
    z_stream stream{};
    // 15 + 16 means the largest window with gzip wrapping only, so zlib itself reads and checks
    // the header and trailer.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return result;
    char name[64] = {};
    gz_header header{};
    header.name = reinterpret_cast<Bytef*>(name);
    // name_max one short of the buffer keeps a terminating zero, so a stored name longer than 63
    // bytes is cut but still ends.
    header.name_max = sizeof name - 1;
    inflateGetHeader(&stream, &header);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
    stream.avail_in = static_cast<uInt>(member.size());
    std::string chunk(64 * 1024, '\0');
    int code = Z_OK;
    // inflate answers Z_OK while it makes progress; the loop ends on Z_STREAM_END or any error,
    // and each pass appends only the bytes written into chunk.
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        code = inflate(&stream, Z_NO_FLUSH);
        result.Data.append(chunk.data(), chunk.size() - stream.avail_out);
    }
    // avail_in must also be 0, so bytes left after the member's trailer count as a failure.
    result.Ok = code == Z_STREAM_END && stream.avail_in == 0;
    result.Name = name;
    inflateEnd(&stream);
    return result;
}

std::string Sample(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 1;
    for (char& c : bytes) {
        // A linear congruential step; the top four bits pick one of the 16 letters 'a' to 'p',
        // giving data that is repeatable and not one repeated byte.
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>('a' + (state >> 28));
    }
    return bytes;
}

struct MemberCase {
    const char* Label;
    std::string Data;
    const char* StoredName;
    int Level;
};

class GzipMemberRoundTrip : public ::testing::TestWithParam<MemberCase> { };

TEST_P(GzipMemberRoundTrip, ZlibExpandsItToTheDataAndTheStoredName)
{
    const auto& c = GetParam();
    const Inflated inflated = InflateWithZlib(GzipMember(c.Data, c.StoredName, c.Level));
    ASSERT_TRUE(inflated.Ok);
    EXPECT_EQ(inflated.Data, c.Data);
    EXPECT_EQ(inflated.Name, c.StoredName);
}

INSTANTIATE_TEST_SUITE_P(Members, GzipMemberRoundTrip,
    ::testing::Values(MemberCase{"Empty", "", "back.seb", BookCompressionLevel},
        MemberCase{"Script", "SetScale 800 600\r\n", "cover.seb", BookCompressionLevel},
        // Larger than the compressor's 256 KiB output chunk.
        MemberCase{"SeveralChunks", Sample(1'500'000), "chapter 1.seb", BookCompressionLevel},
        MemberCase{"OtherLevel", Sample(70'000), "big.seb", 6}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(GzipMember, HeaderAndTrailerFieldsAreThoseOfABookEntry)
{
    const std::string member = GzipMember("hello", "a.seb");
    // ID1 ID2, deflate, FNAME only, MTIME 0, XFL "best compression", OS Unix.
    EXPECT_EQ(member.substr(0, 10), std::string("\x1f\x8b\x08\x08\0\0\0\0\x02\x03", 10));
    EXPECT_EQ(member.substr(10, 6), std::string("a.seb\0", 6));
    // CRC-32 of "hello" is 0x3610A686; ISIZE 5.
    EXPECT_EQ(member.substr(member.size() - 8), std::string("\x86\xa6\x10\x36\x05\0\0\0", 8));
}

}  // namespace
