#pragma once

// Internal to the drawing layer: the BMP files the drawing layer writes itself
// (bottom-up, BITMAPINFOHEADER, BI_RGB, 24 or 32 bits, no palette) read
// straight into an image of the bitmap's own format. Every spread the reader
// shows makes that round trip through a file; Qt's reader would decode into
// one image and the bitmap convert it into another.

#include <QByteArray>
#include <QImage>

// The pixels of such a file as Format_RGB888 (24 bits) or Format_RGB32 (32
// bits, the unused byte dropped); a null image for any other BMP, which Qt's
// reader then takes. Call after IsSoundBmp accepted the bytes.
[[nodiscard]] QImage DecodePlainBmp(const QByteArray& bytes);
