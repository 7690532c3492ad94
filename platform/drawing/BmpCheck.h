#pragma once

// Internal to the drawing layer: structural checks of a BMP file made before
// Qt's reader sees it. Qt accepts some damaged files (pixel data cut short,
// run-length data running past the image, palette indices past the palette)
// and fills in the missing pixels; a book should get a clear failure instead.

#include <QByteArray>

#include <cstdint>
#include <optional>

// The fields of a BMP file's headers that this layer reads.
struct BmpHeader {
    std::uint32_t dataOffset = 0;  // where the pixels start
    std::uint32_t infoSize = 0;  // 12 (OS/2 1.x core header), 16 .. 124
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: top-down
    int planes = 1;
    int bitCount = 0;
    std::uint32_t compression = 0;  // BI_RGB
    std::int64_t sizeImage = 0;
    std::int64_t colorsUsed = 0;
};

// The headers of `bytes` when it starts with "BM" and holds a whole info
// header of a known size; nothing is checked against the rest of the file.
[[nodiscard]] std::optional<BmpHeader> ReadBmpHeader(const QByteArray& bytes);

// True when the headers are consistent, the image is no larger than a picture
// may be (MaxPicturePixels), the pixel data is all there, run-length data
// stays inside the image, and palette indices stay inside the palette.
[[nodiscard]] bool IsSoundBmp(const QByteArray& bytes);
