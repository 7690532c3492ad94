#pragma once

// Reading a GIF file into the frames TGifImage keeps, with giflib. Only this
// file pair talks to giflib.

#include "platform/images/GifImage.h"

#include <QByteArray>

#include <optional>
#include <vector>

// The largest logical screen side accepted; the screen as a whole is a
// picture and holds no more than MaxPicturePixels, since every frame is
// composed on a bitmap of its size.
inline constexpr int MaxGifScreenSide = 16384;
// The pixels of all frames together (1 GiB of ARGB): a small file of highly
// compressed frames must not claim memory without bound. Frames past it are
// dropped as if the file ended there.
inline constexpr qint64 MaxGifDecodedPixels = qint64{256} << 20;

struct DecodedGif {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    std::optional<TColor> BackgroundColor;
    std::vector<TGifFrame> Frames;
};

// The file's logical screen and the frames that decoded completely, in file
// order. nullopt when the header or logical screen cannot be read, the screen
// is larger than the limits above, or the data is damaged before the first
// complete frame. A valid file without frames gives no frames.
[[nodiscard]] std::optional<DecodedGif> DecodeGif(const QByteArray& bytes);
