/*
 * Builds gzip members by hand around a raw deflate stream from zlib. GzipMember writes the fixed
 * header with the FNAME flag, the name ended by NUL, the data compressed by RawDeflate, and the
 * CRC-32 from GzipCrc32 followed by the length. Inputs past zlib's uInt range are fed in slices of
 * MaxSlice bytes, both when compressing and when summing.
 */
#include "book/GzipMember.h"

#include "book/PayloadFormat.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace {

// zlib counts in uInt: feed larger inputs in slices of this size.
constexpr std::size_t MaxSlice = std::size_t(1) << 30;

// A raw-deflate compressor, ended on every path.
class Deflater {
public:
    explicit Deflater(int level)
    {
        // Window bits -15 ask for raw deflate with a 32 KiB window, leaving out zlib's own wrapper
        // so the gzip header with FNAME can be written by hand.
        if (deflateInit2(&FStream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("cannot start the compressor");
    }
    ~Deflater() { deflateEnd(&FStream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    z_stream& Stream() { return FStream; }

private:
    z_stream FStream{};
};

// XFL: 2 marks the slowest, best compression, 4 the fastest; 0 for the rest.
unsigned char ExtraFlags(int level)
{
    // Level 9 gives 2 and level 1 gives 4.
    return level == Z_BEST_COMPRESSION ? 2 : level == Z_BEST_SPEED ? 4 : 0;
}

}  // namespace

std::string RawDeflate(std::string_view data, int level)
{
    Deflater deflater(level);
    z_stream& stream = deflater.Stream();
    std::string out;
    std::string chunk(256 * 1024, '\0');
    std::size_t offset = 0;
    int result = Z_OK;
    // Each pass offers up to MaxSlice bytes; Z_FINISH is passed only with the last slice, and the
    // inner loop drains output in 256 KiB chunks until deflate leaves room unused.
    while (result != Z_STREAM_END) {
        const std::size_t take = std::min(data.size() - offset, MaxSlice);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
        stream.avail_in = static_cast<uInt>(take);
        const bool last = offset + take == data.size();
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = static_cast<uInt>(chunk.size());
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR)
                throw std::runtime_error("compression failed");
            out.append(chunk.data(), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        // The offset moves only by what deflate consumed. Empty input gives take 0 and last true,
        // so one Z_FINISH pass ends the stream.
        offset += take - stream.avail_in;
    }
    return out;
}

std::uint32_t GzipCrc32(std::string_view data)
{
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t done = 0; done < data.size();) {
        const std::size_t take = std::min(data.size() - done, MaxSlice);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + done), static_cast<uInt>(take));
        done += take;
    }
    return static_cast<std::uint32_t>(crc);
}

std::string GzipMember(std::string_view data, std::string_view storedName, int level)
{
    std::string member{static_cast<char>(GzipId1), static_cast<char>(GzipId2), static_cast<char>(GzipMethodDeflate),
        static_cast<char>(GzipFlagName)};
    // MTIME is zero, so the header does not depend on when the book is built.
    member.append(4, '\0');
    member += static_cast<char>(ExtraFlags(level));
    member += static_cast<char>(GzipOsUnix);
    member += storedName;
    member += '\0';
    member += RawDeflate(data, level);
    AppendUInt32LE(member, GzipCrc32(data));
    // ISIZE holds the size modulo 2^32, as gzip defines it; the cast keeps the low 32 bits.
    AppendUInt32LE(member, static_cast<std::uint32_t>(data.size()));
    return member;
}
