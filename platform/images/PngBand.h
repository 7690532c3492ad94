#pragma once
// One band of a PNG image's rows, packed, filtered and deflated on its own:
// the bands of an image are compressed side by side and their pieces join
// into the one zlib stream every PNG reader expects. Each band's compression
// is primed with the end of the band before, so the file is about as small as
// a single stream makes it.

#include <QtGlobal>

#include <zlib.h>

#include <array>
#include <vector>

// zlib's default level. Faster levels search shorter chains of earlier
// matches, which on smooth shading, where rows repeat further back, costs a
// tenth more bytes.
constexpr int PngDeflateLevel = 6;
// What the zlib stream of the bands starts with: a 32 KB window, the default level.
constexpr std::array<uchar, 2> PngZlibHeader{0x78, 0x9C};

struct PngBand {
    int FirstRow = 0;
    int Rows = 0;
    std::vector<uchar> Compressed;  // raw deflate data, ending on a byte boundary
    uLong Adler = 0;  // of the band's filtered bytes
    bool Failed = false;
};

// Compresses `band` from `rows`: a pointer to each row of 32-bit pixels
// (QImage's RGB32, or ARGB32 where `alpha`), from the top, at least down to
// the band's last row. The last band ends the stream.
[[nodiscard]] bool CompressPngBand(
    const std::vector<const uchar*>& rows, int width, bool alpha, bool last, PngBand& band);

// Bytes of one filtered row: its filter byte, then RGB or RGBA per pixel.
[[nodiscard]] inline int PngRowStride(int width, bool alpha)
{
    return width * (alpha ? 4 : 3) + 1;
}
